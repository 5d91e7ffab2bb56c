#pragma once
#include <string>

namespace vorlix::services::audio_tap {

// Both run on the wire reader thread.
struct audiotap_stop {
  bool operator==(const audiotap_stop&) const = default;
};
struct audiotap_start {
  std::string id, scope;
  bool flag = false;
  int number = 80;
  bool operator==(const audiotap_start&) const = default;
};

}  // namespace vorlix::services::audio_tap
