// Menu bars on windows, MENUEND / MENURESET@ / MENUUPD, and chosen entries.
#include <windows.h>


#include "menus_input/hotkeys/keystroke_win.h"
#include "menus_input/menus/accelerator.h"
#include "menus_input/menus/menu_build.h"
#include "menus_input/menus/menu_sink_win.h"
#include "menus_input/menus/menu_tables.h"
#include "platform/debug_log.h"
#include "text/text.h"
#include "windows/window_registry.h"
#include "wire/link.h"

namespace vorlix::menus_input::menus {

namespace {

using wire::top_menu;

// The default menus, shared by the windows that have no override of their own. They are kept as
// specs, so a bar can be rebuilt from them whenever needed.
std::vector<top_menu>& application_menu() {
  static std::vector<top_menu> menus;
  return menus;
}

bool (*fullscreen_query)(HWND) = nullptr;

std::string name_of(HWND hwnd) {
  std::string id = windows::window_id_of(hwnd, true);
  return id.empty() ? "?" : id;
}

// A minimized window has no client area to measure: its restored frame grows or shrinks
// by one bar line, so the page comes back at the size it had.
void keep_restored_client(HWND hwnd, bool bar_added) {
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  if (!GetWindowPlacement(hwnd, &p) || (p.flags & WPF_RESTORETOMAXIMIZED)) return;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
  RECT with{0, 0, 100, 100}, without{0, 0, 100, 100};
  if (!AdjustWindowRectEx(&with, style, TRUE, ex_style) || !AdjustWindowRectEx(&without, style, FALSE, ex_style)) return;
  const LONG bar_height = (with.bottom - with.top) - (without.bottom - without.top);
  p.rcNormalPosition.bottom += bar_added ? bar_height : -bar_height;
  p.showCmd = IsWindowVisible(hwnd) ? SW_SHOWMINNOACTIVE : SW_HIDE;  // stays as it is
  SetWindowPlacement(hwnd, &p);
}

// Attaches (or takes off) the bar; a bar that appears or goes keeps the client height.
void attach_bar(HWND hwnd, HMENU bar, bool is_main) {
  HMENU current = GetMenu(hwnd);
  if (bar == current) return;
  if (IsIconic(hwnd)) {
    SetMenu(hwnd, bar);
    if (!current != !bar) keep_restored_client(hwnd, bar != nullptr);
    return;
  }
  RECT before{}, after{};
  GetClientRect(hwnd, &before);
  SetMenu(hwnd, bar);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  DrawMenuBar(hwnd);
  GetClientRect(hwnd, &after);
  int change = (before.bottom - before.top) - (after.bottom - after.top);
  if (!change || IsZoomed(hwnd)) return;
  if (is_main && fullscreen_query && fullscreen_query(hwnd)) return;
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  windows::programmatic_resize_scope programmatic;
  SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + change,
               SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
}

// The record is patched first because the native calls below read their text and flags from it,
// not from the update. Properties the update does not carry therefore keep their stored values.
void patch_live(item_record& r, const menu_update& u) {
  patch_record(r, u);
  HMENU menu = static_cast<HMENU>(r.menu);
  if (u.has_label) {
    // The text keeps its accelerator, as the next rebuild would show it; the new text
    // keeps the entry's check mark and grey state.
    std::wstring text = text::utf8_to_utf16(entry_text(r.label, accelerator{r.key, r.alt, r.shift}));
    ModifyMenuW(menu, r.command_id,
                MF_BYCOMMAND | MF_STRING | (r.checked ? MF_CHECKED : 0) | (r.enabled ? 0 : MF_GRAYED),
                r.command_id, text.c_str());
  }
  if (u.has_checked) CheckMenuItem(menu, r.command_id, MF_BYCOMMAND | (r.checked ? MF_CHECKED : MF_UNCHECKED));
  if (u.has_enabled) EnableMenuItem(menu, r.command_id, MF_BYCOMMAND | (r.enabled ? MF_ENABLED : MF_GRAYED));
  // Windows does not repaint a visible bar when its items change, so the owner's bar is redrawn.
  // Tray and context entries have no bar.
  if (r.kind == item_kind::menu && r.owner) DrawMenuBar(static_cast<HWND>(r.owner));
}

void dump_into(std::string& out, HMENU menu, int depth) {
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    if (i) out += "|";
    wchar_t buffer[512] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = buffer;
    info.cch = 511;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) {
      out += "?";
      continue;
    }
    if (info.fType & MFT_SEPARATOR) {
      out += "-";
      continue;
    }
    for (char c : text::utf16_to_utf8(buffer)) {
      if (c == '\t') out += "\\t";
      else out += c;
    }
    if (info.hSubMenu) {
      out += "{";
      if (depth < static_cast<int>(wire::max_menu_depth)) dump_into(out, info.hSubMenu, depth + 1);  // the builder bounds it
      out += "}";
      continue;
    }
    out += "#" + std::to_string(info.wID);
    if (info.fState & MFS_CHECKED) out += "[c]";
    if (info.fState & MFS_GRAYED) out += "[g]";
  }
}

}  // namespace

void set_fullscreen_query(bool (*is_fullscreen)(HWND)) { fullscreen_query = is_fullscreen; }

void debug_dump(const std::string& what, HMENU menu) {
  if (!platform::debugging()) return;
  std::string tree;
  if (menu) dump_into(tree, menu, 0);
  else tree = "(none)";
  platform::debug_line("launcher: menu-dump %s %s\n", what.c_str(), tree.c_str());
}

void rebuild_menu_bar(HWND hwnd) {
  windows::window_state* b = windows::state_of(hwnd);
  if (!b) return;
  menu_table& table = menu_items();
  table.remove(item_kind::menu, hwnd);

  const std::vector<top_menu>& source = b->has_menu_override ? b->menu_override : application_menu();
  HMENU bar = nullptr;
  std::vector<bar_menu> shown = bar_menus(source);
  if (!shown.empty() && (bar = CreateMenu())) {
    win32_menu_sink sink;
    for (const bar_menu& m : shown) {
      HMENU popup = CreatePopupMenu();
      if (!popup || !sink.append_popup(bar, popup, m.title)) continue;  // attached first, as in a build
      build_popup(table, sink, popup, *m.items, item_kind::menu, hwnd);
    }
    if (GetMenuItemCount(bar) <= 0) {
      DestroyMenu(bar);
      bar = nullptr;
    }
  }
  // The previous bar goes once the new one is attached (DestroyMenu of an attached bar
  // would leave the window pointing at a freed menu).
  win::unique_menu previous(b->menu_bar.release());
  b->menu_bar.reset(bar);

  // A bar that may not show stays built: its items still work as accelerators.
  LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  bool may_show = b->show_menu_bar && (style & WS_CAPTION) && !b->transparent;
  attach_bar(hwnd, may_show ? bar : nullptr, b->is_main());
  if (previous && previous.get() == GetMenu(hwnd)) previous.release();  // not ours any more
  debug_dump("bar " + name_of(hwnd) + (may_show && bar ? " shown" : " hidden"), bar);
}

const item_record* find_item(const std::string& id, HWND owner) { return menu_items().first_with_id(id, owner); }

// A null record stands for an item that was not found. The label goes through json_quote because
// it is free text.
std::string item_state_json(const item_record* r) {
  if (!r) return "{\"exists\":false}";
  return "{\"exists\":true,\"label\":" + text::json_quote(r->label) + ",\"checked\":" + (r->checked ? "true" : "false") +
         ",\"enabled\":" + (r->enabled ? "true" : "false") + "}";
}

void role_action(const std::string& role) {
  const edit_role* r = find_edit_role(role);
  if (r) hotkeys::send_key_combo(r->accelerator);
}

// An id without a record is ignored. Role entries act on the focused control and send nothing over
// the wire; for the others, event word "MENU" and id "open" send "MENU open", unless the record is
// disabled.
void choose_item(unsigned command_id, const char* event_word) {
  item_record* r = menu_items().find(command_id);
  if (!r) return;
  if (!r->role.empty()) {
    role_action(r->role);
    return;
  }
  if (r->enabled) wire::send_line(std::string(event_word) + " " + r->id);
}

void apply_menu(const std::string& window_id, const std::vector<top_menu>& menus) {
  if (!window_id.empty()) {
    HWND hwnd = windows::resolve_window(window_id);
    windows::window_state* b = windows::state_of(hwnd);
    if (!b) return;
    b->menu_override = menus;
    b->has_menu_override = true;
    rebuild_menu_bar(hwnd);
    return;
  }
  application_menu() = menus;
  for (HWND hwnd : windows::all_windows()) {
    windows::window_state* b = windows::state_of(hwnd);
    if (b && !b->has_menu_override) rebuild_menu_bar(hwnd);
  }
}

void reset_menu(const std::string& window_id) {
  HWND hwnd = windows::resolve_window(window_id);
  windows::window_state* b = windows::state_of(hwnd);
  if (!b) return;
  b->menu_override.clear();
  b->has_menu_override = false;
  rebuild_menu_bar(hwnd);
}

void update_menu(const std::string& window_id, const std::vector<std::string>& fields) {
  menu_update u = parse_menu_update(fields);
  if (u.id.empty()) return;
  std::vector<item_record*> targets;
  if (!window_id.empty()) {
    HWND hwnd = windows::resolve_window(window_id);
    windows::window_state* b = windows::state_of(hwnd);
    if (!b) return;
    patch_specs(b->menu_override, u);
    for (item_record* r : menu_items().with_id(u.id))
      if (r->owner == hwnd) targets.push_back(r);
  } else {
    patch_specs(application_menu(), u);
    for (HWND hwnd : windows::all_windows()) {
      windows::window_state* b = windows::state_of(hwnd);
      if (b && b->has_menu_override) patch_specs(b->menu_override, u);
    }
    targets = menu_items().with_id(u.id);
  }
  for (item_record* r : targets) {
    patch_live(*r, u);
    if (platform::debugging()) {
      debug_dump(std::string("item ") + u.id + " " + kind_name(r->kind) +
                     (r->owner ? " " + name_of(static_cast<HWND>(r->owner)) : std::string()),
                 static_cast<HMENU>(r->menu));
    }
  }
}

// hwnd must not be null: remove takes a null owner to mean every window.
void forget_window_menus(HWND hwnd) { menu_items().remove(item_kind::menu, hwnd); }

}  // namespace vorlix::menus_input::menus
