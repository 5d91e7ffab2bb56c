// The records the builder blocks hand over when a block ends (menu bars, the tray, the
// context menu). Their handlers belong to the menus, tray and context-menu features.
#pragma once
#include <string>
#include <vector>

#include "wire/menu_model.h"

namespace vorlix::wire::cmd {

struct menu_set {
  std::string window;
  std::vector<top_menu> menus;
  bool operator==(const menu_set&) const = default;
};
struct tray {
  std::string title, icon;
  bool template_image = true;
  std::string tooltip;
  bool primary_click = false;
  bool remove = false;
  item_list items;
  bool operator==(const tray&) const = default;
};
struct context_menu {
  item_list items;
  bool set = false;
  bool operator==(const context_menu&) const = default;
};

}  // namespace vorlix::wire::cmd
