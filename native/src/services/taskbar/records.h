#pragma once
#include <string>

namespace vorlix::services::taskbar {

struct attention {
  int value = 0;
  bool operator==(const attention&) const = default;
};
struct badge {
  std::string text;
  bool operator==(const badge&) const = default;
};
struct progress {
  double value = -1;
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
