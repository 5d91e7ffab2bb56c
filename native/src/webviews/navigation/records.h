#pragma once
#include <string>

namespace vorlix::webviews::navigation {

struct reload {
  bool operator==(const reload&) const = default;
};
// NAVR id verdict: 0 allow, 1 deny, 2 external.
struct navr {
  std::string id;
  int verdict = 0;
  bool operator==(const navr&) const = default;
};

}  // namespace vorlix::webviews::navigation
