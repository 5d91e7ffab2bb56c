// The one tray icon (id 1 on the host window, callback WM_APP + 2). It has one owner,
// this module: it adds, modifies and deletes the icon, and removes it at shutdown.
// Notifications share its icon data. UI thread only.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "wire/menu_model.h"

namespace vorlix::menus_input::tray {

struct tray_request {
  std::string title, icon, tooltip;
  bool primary_click = false;
  bool remove = false;
  wire::item_list items;
};

// The application title: the tooltip when neither tooltip nor title is given.
void set_application_title(std::string title);

// TRAYEND and TRAYREMOVE.
void apply_tray(const tray_request& r);

// The icon data every Shell_NotifyIconW call of the process uses (window, id, callback
// and icon already filled while the icon is present).
NOTIFYICONDATAW& icon_data();
// Adds the icon when it is not there, modifies it otherwise; the present flag follows the
// result. Used by notifications too.
bool show_icon();

// The icon's screen rectangle in device pixels; false without an icon or when the shell
// does not tell.
bool icon_rect(RECT& out);

// The tray callback (WM_APP + 2): clicks open the menu or send TRAYCLICK.
bool on_callback(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
// "TaskbarCreated": the shell restarted and forgot the icon.
bool on_taskbar_created(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
// Process end: the icon goes.
void remove_at_shutdown();
// The shell shows the icon: closing the main window with hide-on-close then hides it.
bool icon_present();

// The shell call every icon change goes through; tests put a recording one in its place
// (Wine's shell takes every icon, so a refusal cannot be produced there).
using shell_notify_fn = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAW data);
void set_shell_notify(shell_notify_fn fn);

// Shows menu at the cursor, owned by `owner` (the host window when null); a chosen entry
// goes to menus::choose_item with the event word ("TRAY" or "CTX").
void show_popup_at_cursor(HMENU menu, const char* event_word, HWND owner = nullptr);
// Destroys a popup menu, or, while it is open (a command that replaces it can run inside
// the menu's modal loop), once it has closed.
void destroy_popup(HMENU menu);

}  // namespace vorlix::menus_input::tray
