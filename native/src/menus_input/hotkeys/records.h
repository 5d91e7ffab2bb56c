#pragma once
#include <string>

namespace vorlix::menus_input::hotkeys {

struct hkreg {
  std::string id, name, combo;  // fields 1 and 2
  bool operator==(const hkreg&) const = default;
};
struct hkunreg {
  std::string id;
  bool operator==(const hkunreg&) const = default;
};
struct keystroke {
  std::string id, keys;
  bool operator==(const keystroke&) const = default;
};

}  // namespace vorlix::menus_input::hotkeys
