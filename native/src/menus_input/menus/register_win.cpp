#include "windows/feature.h"

#include "menus_input/menus/menu_table.h"
#include "menus_input/menus/menu_tables.h"
#include "menus_input/menus/records.h"
#include "windows/ops/menu_bar_rebuild.h"
#include "windows/ops/window_moves_win.h"
#include "windows/queries/menu_and_tray_sources.h"

namespace vorlix::menus_input::menus {

namespace {

using webview::detail::engine_base;

void on_menu_set(wire::cmd::menu_set& r, engine_base*) { apply_menu(r.window, r.menus); }
void on_menureset(menureset& r, engine_base*) { reset_menu(r.window); }
void on_menuupd(menuupd& r, engine_base*) { update_menu(r.window, r.fields); }

// Entries chosen from a window's menu bar. Tray and context entries come back from their
// own TrackPopupMenu and never arrive as WM_COMMAND.
bool on_command(HWND, unsigned id) {
  item_record* r = menu_items().find(id);
  if (!r || r->kind != item_kind::menu) return false;
  choose_item(id, "MENU");
  return true;
}

void on_window_closed(HWND hwnd, const std::string&) { forget_window_menus(hwnd); }

// GET item: and item@ read the live item table.
std::optional<windows::menu_item_state> item_for_query(const std::string& id, HWND owner) {
  const item_record* r = find_item(id, owner);
  if (!r) return std::nullopt;
  return windows::menu_item_state{r->label, r->checked, r->enabled};
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<wire::cmd::menu_set, &on_menu_set>("MENUEND");
  commands.on_ui<menureset, &on_menureset>("MENURESET@");
  commands.on_ui<menuupd, &on_menuupd>("MENUUPD");
  hooks.on_command_ids(first_command_id, last_command_id, &on_command);
  hooks.on_window_closed(&on_window_closed);
  // The window operations rebuild bars (CHROME) and say when a window is full screen;
  // the state queries look items up.
  windows::set_menu_bar_rebuilder(&rebuild_menu_bar);
  windows::set_menu_item_finder(&item_for_query);
  set_fullscreen_query(&windows::is_fullscreen);
}

}  // namespace vorlix::menus_input::menus
