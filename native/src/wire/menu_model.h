// Menu items as the builder blocks collect them; the same model serves menu bars, the
// tray menu and the context menu.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vorlix::wire {

struct menu_item {
  std::string id;
  std::string label;
  std::string accelerator;
  std::string role;
  bool separator = false;
  bool checked = false;
  bool disabled = false;
  std::vector<menu_item> children;

  bool operator==(const menu_item&) const = default;
};

using item_list = std::vector<menu_item>;

// Levels of items a menu may have (the top level counts as one). Deeper submenus are cut
// off by the builder, so every walk of a menu tree (building, patching, dumping, copying)
// stays shallow whatever the backend sends.
inline constexpr std::size_t max_menu_depth = 64;

struct top_menu {
  std::string label;
  std::string role;
  item_list items;

  bool operator==(const top_menu&) const = default;
};

}  // namespace vorlix::wire
