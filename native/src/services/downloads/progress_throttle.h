// At most one progress report per download every 250 ms. Time is passed in (a 64-bit
// millisecond tick count), so the rule is tested without a clock.
#pragma once
#include <cstdint>
#include <optional>

namespace vorlix::services::downloads {

class progress_throttle {
 public:
  static constexpr std::uint64_t interval_ms = 250;

  // True when a report is due at `now`; it then counts as the last report. The first
  // call is always due.
  bool due(std::uint64_t now) {
    if (last_ && now >= *last_ && now - *last_ < interval_ms) return false;
    last_ = now;
    return true;
  }

 private:
  std::optional<std::uint64_t> last_;
};

}  // namespace vorlix::services::downloads
