/*
 * Turns a download's runtime notifications into wire lines; finished_ is the latch that silences
 * both methods after the first terminal state.
 */
#include "services/downloads/download_watch.h"

namespace vorlix::services::downloads {

std::optional<std::string> download_watch::progress(std::uint64_t now, std::int64_t bytes, std::int64_t total) {
  // finished_ is tested first, so a late call does not touch the throttle.
  if (finished_ || !throttle_.due(now)) return std::nullopt;
  return download_progress_line(info_, bytes, total);
}

std::optional<std::string> download_watch::state_changed(operation_state state, int interrupt_reason) {
  if (finished_ || state == operation_state::in_progress) return std::nullopt;
  finished_ = true;
  if (state == operation_state::completed) return download_line(info_, download_state::done);
  if (interrupt_reason == interrupt_user_canceled) {
    download_info cancelled = info_;
    // Cleared on a copy, so info() still returns the path after a cancel.
    cancelled.path.clear();
    return download_line(cancelled, download_state::cancelled);
  }
  return download_failed_line(info_, interrupt_reason);
}

}  // namespace vorlix::services::downloads
