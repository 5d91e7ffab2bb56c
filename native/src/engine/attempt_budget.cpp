/*
 * Repeats an attempt until one is accepted or the budget is spent, pausing only between tries.
 */
#include "webview/detail/backends/attempt_budget.h"

namespace webview::detail {

attempt_outcome run_attempts(attempt_budget& budget, const std::function<std::int32_t()>& attempt,
                             const std::function<void(int)>& pause) {
  while (!budget.spent()) {
    ++budget.attempts_made;
    std::int32_t hr = attempt();
    // hr_invalid_state ends the loop just as success does.
    if (hr >= 0 || hr == hr_invalid_state) return attempt_outcome::waiting;
    if (!budget.spent()) pause(budget.pause_ms);
  }
  return attempt_outcome::spent;
}

}  // namespace webview::detail
