#pragma once
#include <string>

namespace vorlix::services::taskbar {

struct attention {
  int flashes = 0;  // 0: until the window comes to the front; otherwise a fixed count
  bool operator==(const attention&) const = default;
};
struct badge {
  std::string text;
  bool operator==(const badge&) const = default;
};
struct progress {
  double fraction = -1;  // negative: no bar
  bool operator==(const progress&) const = default;
};
struct appicon {
  std::string path;
  bool operator==(const appicon&) const = default;
};
struct auth {
  std::string id, reason;
  bool operator==(const auth&) const = default;
};

}  // namespace vorlix::services::taskbar
