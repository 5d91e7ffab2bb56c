// Unattended answering of dialogs in test runs: which button to press.
#pragma once
#include <optional>
#include <string_view>

namespace vorlix::services::dialogs {

enum class unattended_answer { accept, dismiss };

// From VORLIX_TEST_AUTODLG (null when unset): off when unset, empty or longer than 15
// bytes; "ok" accepts, anything else dismisses.
std::optional<unattended_answer> unattended_answer_of(const char* value);

// The button id to click (1 OK, 2 Cancel), or 0 when the dialog has neither (then it is
// closed).
int unattended_button(unattended_answer answer, bool has_ok, bool has_cancel);

inline constexpr int unattended_poll_ms = 200;
inline constexpr int unattended_pause_ms = 400;

}  // namespace vorlix::services::dialogs
