// The bounded series of environment-creation attempts shared by the start-up loop and
// the completion handlers: 60 attempts, 200 ms apart, never reset.
#pragma once
#include <cstdint>
#include <functional>

namespace webview::detail {

// HRESULT_FROM_WIN32(ERROR_INVALID_STATE): creation already under way; wait for it.
inline constexpr std::int32_t hr_invalid_state = static_cast<std::int32_t>(0x8007139Fu);
inline constexpr std::int32_t hr_abort = static_cast<std::int32_t>(0x80004004u);

struct attempt_budget {
  int max_attempts = 60;
  int pause_ms = 200;
  int attempts_made = 0;

  bool spent() const { return attempts_made >= max_attempts; }
};

enum class attempt_outcome { waiting, spent };

// Runs attempts while the budget lasts. An attempt that started (not negative) or that
// reports creation already under way means: wait for its completion. The pause runs
// only between attempts.
[[nodiscard]] attempt_outcome run_attempts(attempt_budget& budget, const std::function<std::int32_t()>& attempt,
                             const std::function<void(int)>& pause);

}  // namespace webview::detail
