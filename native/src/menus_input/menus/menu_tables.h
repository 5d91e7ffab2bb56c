// What other features ask of the menus: rebuilding a window's menu bar (WINOPEN, CHROME),
// looking items up (GET item:, item@) and the common reaction to a chosen entry. UI
// thread only.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "menus_input/menus/menu_table.h"
#include "wire/menu_model.h"

namespace vorlix::menus_input::menus {

// Builds hwnd's bar from its own menus or the application menu and attaches it when the
// window may show one (showMenuBar, a caption, not transparent), keeping the page size.
void rebuild_menu_bar(HWND hwnd);

// The first live record with this wire id; with an owner, the first of that window.
const item_record* find_item(const std::string& id, HWND owner = nullptr);
// {"exists":false} or {"exists":true,"label":…,"checked":…,"enabled":…}.
std::string item_state_json(const item_record* r);

// A chosen entry: its role action, or event_word + " " + id when it is enabled.
void choose_item(unsigned command_id, const char* event_word);
// The edit role's keystroke to whatever has the focus.
void role_action(const std::string& role);

// MENUEND, MENURESET@ and MENUUPD.
void apply_menu(const std::string& window_id, const std::vector<wire::top_menu>& menus);
void reset_menu(const std::string& window_id);
void update_menu(const std::string& window_id, const std::vector<std::string>& fields);

// Whether the main window is in fullscreen (then a bar change does not resize it). Set by
// the window operations; without it the main window counts as not fullscreen.
void set_fullscreen_query(bool (*is_fullscreen)(HWND));

// The window's menu items and bar go with it (secondary window teardown).
void forget_window_menus(HWND hwnd);

// With VORLIX_LAUNCHER_DEBUG: "launcher: menu-dump <what> <tree>" read back from the
// native menu, so tests can see what the shell shows.
void debug_dump(const std::string& what, HMENU menu);

}  // namespace vorlix::menus_input::menus
