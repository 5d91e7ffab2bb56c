#pragma once
#include <string>
#include <vector>

namespace vorlix::menus_input::dragdrop {

struct dragout {
  std::string image;  // kept but unused
  std::vector<std::string> paths;
  bool operator==(const dragout&) const = default;
};

}  // namespace vorlix::menus_input::dragdrop
