#pragma once
#include <string>
#include <vector>

#include "wire/block_records.h"  // menu_set, built by the MENUBEGIN block

namespace vorlix::menus_input::menus {

struct menureset {
  std::string window;
  bool operator==(const menureset&) const = default;
};
struct menuupd {
  std::string window;
  std::vector<std::string> fields;
  bool operator==(const menuupd&) const = default;
};

}  // namespace vorlix::menus_input::menus
