// What the state queries read from the menus and tray feature: its menu item table (for
// "item:" and "item@") and whether the tray icon is shown (for "traypos"). That feature
// registers both here at start-up. Until it does, "item:" queries answer null and there
// is no tray icon. UI thread only.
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

// True while the tray icon (id 1 on the host window) is shown.
using tray_presence = bool (*)();
void set_tray_presence(tray_presence fn);
bool tray_icon_present();

}  // namespace vorlix::windows
