#pragma once
#include <string>
#include <vector>

namespace vorlix::webviews::secondary {

struct winopen {
  std::vector<std::string> fields;
  int width = 600, height = 400;  // from field 4 "WxH"
  bool operator==(const winopen&) const = default;
};
struct winclose {
  std::string window;
  bool operator==(const winclose&) const = default;
};

}  // namespace vorlix::webviews::secondary
