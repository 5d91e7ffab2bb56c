// What the window procedures ask of the other window-related subsystems. Each call is
// defined by the subsystem that owns it; until it exists, window_services_pending_win.cpp
// gives it a no-op (delete the line there when defining it).
#pragma once
#include <windows.h>

namespace vorlix::windows {

// Window state and geometry reports. focus: -1 not given, 0 inactive, 1 active.
void report_window_state(HWND hwnd, int focus);
void report_window_geometry(HWND hwnd);
// A window id's last reported state is forgotten (a window reopened under it reports afresh).
void forget_window_state(const char* window_id);
// Bring a window back onto a screen after a display change.
void bring_on_screen(HWND hwnd);
// Navigation and load-retry state kept under a window id.
void forget_navigation_state(const char* window_id);

// A menu-bar command id chosen in hwnd; true when it was a menu item (then consumed).
bool run_menu_command(HWND hwnd, unsigned command_id);
// The live menu-bar items owned by a closing window.
void forget_menu_items_of(HWND hwnd);
// A registered hotkey was pressed.
void run_hotkey(WPARAM hotkey_id);
// The tray icon's callback message (WM_APP + 2).
void run_tray_callback(LPARAM lparam);
// Clipboard watch timer expiry.
void check_clipboard();

// The window in a move/size loop (geometry reports for it wait for the loop's end).
HWND move_size_window();
void set_move_size_window(HWND hwnd);

}  // namespace vorlix::windows
