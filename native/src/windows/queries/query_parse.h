// Which GET query a text names. Tested in a fixed order; anything else is unknown and
// is answered with null.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::windows {

enum class query_kind {
  unknown,
  windows,
  window_state,     // "win", "win:" + id
  clipboard,
  clipboard_count,
  mouse,            // "mouse", "mouse:" + id
  screens,
  fgscreen,
  idle,
  battery,
  frontmost,
  traypos,
  menu_item,        // "item:" + id, "item@" + window + ":" + id
};

struct query {
  query_kind kind = query_kind::unknown;
  std::string window;      // window_state, mouse, menu_item ("item@" only)
  std::string item;        // menu_item
  bool item_filtered = false;  // "item@": filter by window when it resolves
  bool operator==(const query&) const = default;
};

query parse_query(std::string_view text);

}  // namespace vorlix::windows
