// "item:" queries answer from the menus feature's item table, which registers its lookup
// here at start-up. Until one is registered, those queries answer null. UI thread only.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "windows/queries/query_answers.h"

namespace vorlix::windows {

// The first record with that item id in the id index, in index order; with an owner
// filter (not null), the first whose owner window is that window. None: no such item.
using menu_item_finder = std::optional<menu_item_state> (*)(const std::string& item_id, HWND owner_filter);
void set_menu_item_finder(menu_item_finder fn);
menu_item_finder current_menu_item_finder();

}  // namespace vorlix::windows
