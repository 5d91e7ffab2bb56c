// The host window: the window that receives the launcher's own traffic (UI closures,
// timers, tray and hotkey messages). The main window in a normal launch, a hidden
// VorlixHost window in headless mode.
#pragma once
#include <windows.h>

namespace vorlix::windows {

HWND host_window();

// Installs the launcher's subclass procedure over the window's own procedure and makes
// it the host window.
void install_host_subclass(HWND hwnd);

}  // namespace vorlix::windows
