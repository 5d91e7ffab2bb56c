// CHROME decides whether a window may show a menu bar; the menu bars themselves belong to
// the menus feature, which registers its rebuild here at start-up. Until it does, a
// rebuild does nothing. UI thread only.
#pragma once
#include <windows.h>

namespace vorlix::windows {

using menu_bar_rebuilder = void (*)(HWND hwnd);
void set_menu_bar_rebuilder(menu_bar_rebuilder fn);
// Rebuilds the window's menu bar (it needs a caption, showMenuBar and no transparency).
void rebuild_menu_bar(HWND hwnd);

}  // namespace vorlix::windows
