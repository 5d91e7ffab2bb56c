// One accepted download from "started" on: which runtime notifications become wire
// events. Progress is throttled; the end (done, failed or cancelled) is reported once,
// and nothing follows it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "services/downloads/download_events.h"
#include "services/downloads/progress_throttle.h"

namespace vorlix::services::downloads {

enum class operation_state { in_progress, interrupted, completed };

class download_watch {
 public:
  explicit download_watch(download_info info) : info_(std::move(info)) {}

  const download_info& info() const { return info_; }
  bool finished() const { return finished_; }

  // Bytes received changed at `now` (milliseconds).
  std::optional<std::string> progress(std::uint64_t now, std::int64_t bytes, std::int64_t total);
  // The operation's state changed.
  std::optional<std::string> state_changed(operation_state state, int interrupt_reason);

 private:
  download_info info_;
  progress_throttle throttle_;
  bool finished_ = false;
};

}  // namespace vorlix::services::downloads
