// Windows of class VorlixSecondary (every secondary window).
#pragma once
#include <windows.h>

#include "windows/window_registry.h"

namespace vorlix::windows {

// Creates a VorlixSecondary window bound to `state` (registered on first use). The state
// should already be in the registry under its id; the window's teardown removes it.
HWND create_secondary_window(window_state& state, DWORD ex_style, DWORD style, const wchar_t* caption, int x,
                             int y, int width, int height, HWND owner);

// WM_DESTROY of a secondary window: its state leaves the registry, the features forget
// the id, "WINCLOSED" goes out and the web view is closed.
void tear_down_secondary(HWND hwnd);

}  // namespace vorlix::windows
