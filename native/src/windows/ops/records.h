#pragma once
#include <string>
#include <vector>

namespace vorlix::windows::ops {

struct winop {
  std::string window, op;
  bool operator==(const winop&) const = default;
};
struct chrome {
  std::string window;
  std::vector<std::string> fields;
  bool operator==(const chrome&) const = default;
};
struct dragwin {
  std::string window;
  bool operator==(const dragwin&) const = default;
};
struct resizewin {
  std::string window, edge;
  bool operator==(const resizewin&) const = default;
};

}  // namespace vorlix::windows::ops
