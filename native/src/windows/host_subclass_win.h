// The host window: the window that receives the launcher's own traffic (UI closures,
// timers, tray and hotkey messages). The main window in a normal launch, a hidden
// VorlixHost window in headless mode.
#pragma once
#include <windows.h>

namespace vorlix::windows {

HWND host_window();

// Gives the window the launcher's top-level window procedure with the main window's state
// (over the window's own procedure, which still runs beneath it) and makes it the host
// window, which also drains the UI queue on a wake.
void install_host_subclass(HWND hwnd);

}  // namespace vorlix::windows
