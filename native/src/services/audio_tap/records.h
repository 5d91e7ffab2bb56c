#pragma once
#include <string>

namespace vorlix::services::audio_tap {

// Both run on the wire reader thread.
struct audiotap_stop {
  bool operator==(const audiotap_stop&) const = default;
};
struct audiotap_start {
  std::string id, scope;
  bool exclude_self = false;
  int interval_ms = 80;
  bool operator==(const audiotap_start&) const = default;
};

}  // namespace vorlix::services::audio_tap
