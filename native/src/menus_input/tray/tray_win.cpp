// The tray icon: its records, the shell calls, clicks and its popup menus.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>

#include "menus_input/menus/menu_build.h"
#include "menus_input/menus/menu_sink_win.h"
#include "menus_input/menus/menu_tables.h"
#include "menus_input/tray/emoji_icon_win.h"
#include "menus_input/tray/tray_icon.h"
#include "menus_input/tray/tray_rules.h"
#include "platform/debug_log.h"
#include "platform/message_ids.h"
#include "platform/win_handle.h"
#include "text/text.h"
#include "windows/app_icon.h"
#include "windows/host_subclass_win.h"
#include "wire/link.h"

namespace vorlix::menus_input::tray {

namespace {

HMENU tray_menu = nullptr;
bool primary_click = false;
win::unique_icon own_icon;  // the last icon made from an image or emoji (the system's is shared)
std::string application_title = "vorlix";
shell_notify_fn shell_notify = &Shell_NotifyIconW;
bool present = false;  // the shell has the icon (set only when it took it)
bool wanted = false;   // a TRAYEND asked for the icon and no TRAYREMOVE took it back

HMENU open_popup = nullptr;     // the menu TrackPopupMenu is showing
bool destroy_when_closed = false;

void drop_menu() {
  menus::menu_items().remove(menus::item_kind::tray);
  destroy_popup(tray_menu);
  tray_menu = nullptr;
}

void prepare_data(NOTIFYICONDATAW& d) {
  d.cbSize = sizeof(NOTIFYICONDATAW);
  d.hWnd = windows::host_window();
  d.uID = 1;
}

// The icon handle and where it came from, for the debug line.
HICON make_icon(const std::string& icon, bool& owned, const char*& from) {
  icon_choice c = choose_icon(icon);
  HICON h = nullptr;
  if (c.source == icon_source::emoji) {
    h = emoji_icon(c.text);
    from = "emoji";
  } else if (c.source == icon_source::file) {
    h = windows::load_app_icon(c.text);
    from = "file";
  }
  owned = h != nullptr;
  if (!h) {
    h = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    from = "application";
  }
  return h;
}

void debug_line(const char* what) { platform::debug_line("launcher: tray %s\n", what); }

}  // namespace

void set_shell_notify(shell_notify_fn fn) { shell_notify = fn ? fn : &Shell_NotifyIconW; }

void set_application_title(std::string title) { application_title = std::move(title); }

NOTIFYICONDATAW& icon_data() {
  static NOTIFYICONDATAW data{};
  return data;
}

bool show_icon() {
  NOTIFYICONDATAW& d = icon_data();
  prepare_data(d);
  // A shell that lost the icon refuses the modify, one that kept it refuses the add:
  // each falls back to the other verb. The icon counts as present only when one worked.
  DWORD first = present ? NIM_MODIFY : NIM_ADD;
  bool ok = shell_notify(first, &d) || shell_notify(first == NIM_ADD ? NIM_MODIFY : NIM_ADD, &d);
  present = ok;
  return ok;
}

void apply_tray(const tray_request& r) {
  if (r.remove) {
    wanted = false;
    if (present) {
      NOTIFYICONDATAW d{};
      prepare_data(d);
      shell_notify(NIM_DELETE, &d);
      present = false;
      debug_line("deleted");
    }
    if (tray_menu) drop_menu();
    return;
  }
  wanted = true;
  drop_menu();
  if (!r.items.empty() && (tray_menu = CreatePopupMenu())) {
    menus::win32_menu_sink sink;
    menus::build_popup(menus::menu_items(), sink, tray_menu, r.items, menus::item_kind::tray, nullptr);
  }
  primary_click = r.primary_click;

  bool owned = false;
  const char* from = "application";
  HICON icon = make_icon(r.icon, owned, from);

  NOTIFYICONDATAW& d = icon_data();
  prepare_data(d);
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = platform::tray_callback_message;
  d.hIcon = icon;
  std::wstring tip = tip_text(r.tooltip, r.title, application_title);
  std::fill(std::begin(d.szTip), std::end(d.szTip), L'\0');
  std::copy(tip.begin(), tip.end(), d.szTip);
  bool ok = show_icon();
  // The shell keeps its own copy; the earlier icon can go now.
  own_icon.reset(owned ? icon : nullptr);

  if (platform::debugging()) {
    platform::debug_line("launcher: tray %s icon=%s tip-units=%u tip=%s\n", ok ? "shown" : "refused", from,
                         static_cast<unsigned>(tip.size()), text::utf16_to_utf8(tip).c_str());
    menus::debug_dump("tray", tray_menu);
  }
}

bool icon_rect(RECT& out) {
  if (!present) return false;
  NOTIFYICONIDENTIFIER id{};
  id.cbSize = sizeof id;
  id.hWnd = windows::host_window();
  id.uID = 1;
  return SUCCEEDED(Shell_NotifyIconGetRect(&id, &out));
}

void show_popup_at_cursor(HMENU menu, const char* event_word, HWND owner) {
  if (!menu) return;
  // A context menu belongs to the window that was clicked: its role items (Copy, ...)
  // must type into that page, not into the main window.
  HWND host = owner && IsWindow(owner) ? owner : windows::host_window();
  POINT at{};
  GetCursorPos(&at);
  SetForegroundWindow(host);
  if (open_popup) return;  // one menu at a time
  open_popup = menu;
  UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, host, nullptr));
  open_popup = nullptr;
  if (destroy_when_closed) {
    destroy_when_closed = false;
    DestroyMenu(menu);
  }
  PostMessageW(host, WM_NULL, 0, 0);
  if (chosen) menus::choose_item(chosen, event_word);
}

void destroy_popup(HMENU menu) {
  if (!menu) return;
  if (menu == open_popup) destroy_when_closed = true;
  else DestroyMenu(menu);
}

bool on_callback(HWND, UINT, WPARAM, LPARAM lp, LRESULT& result) {
  switch (click_for(LOWORD(lp), primary_click, tray_menu != nullptr)) {
    case click_action::show_menu:
      show_popup_at_cursor(tray_menu, "TRAY");
      break;
    case click_action::send_click:
      wire::send_line("TRAYCLICK");
      break;
    case click_action::none:
      return false;  // balloon clicks and the like belong to the notifications
  }
  result = 0;
  return true;
}

// Also when the add was refused: a launcher started before the taskbar gets its icon
// once the taskbar is there.
bool on_taskbar_created(HWND, UINT, WPARAM, LPARAM, LRESULT&) {
  if (present || wanted) {
    present = false;
    bool ok = show_icon();
    debug_line(ok ? "re-added" : "re-add refused");
  }
  return false;  // others may want to hear of it too
}

void remove_at_shutdown() {
  if (!present) return;
  NOTIFYICONDATAW d{};
  prepare_data(d);
  BOOL ok = shell_notify(NIM_DELETE, &d);
  present = false;
  platform::debug_line("launcher: tray deleted at shutdown (%s)\n", ok ? "ok" : "refused");
}

bool icon_present() { return present; }

}  // namespace vorlix::menus_input::tray
