// No-ops for the calls whose subsystems are not there yet.
#include "windows/window_services.h"

namespace vorlix::windows {

void report_window_state(HWND, int) {}
void report_window_geometry(HWND) {}
void forget_window_state(const char*) {}
void bring_on_screen(HWND) {}
bool run_menu_command(HWND, unsigned) { return false; }
void forget_menu_items_of(HWND) {}
void run_hotkey(WPARAM) {}
void run_tray_callback(LPARAM) {}
void check_clipboard() {}

}  // namespace vorlix::windows
