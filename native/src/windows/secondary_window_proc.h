// Windows of class VorlixSecondary (every secondary window).
#pragma once
#include <windows.h>

#include "windows/window_registry.h"

namespace vorlix::windows {

// Creates a VorlixSecondary window bound to `record` (registered on first use). The record
// should already be in the registry under its id; the window's teardown removes it.
HWND create_secondary_window(window_record& record, DWORD ex_style, DWORD style, const wchar_t* caption, int x,
                             int y, int width, int height, HWND owner);

}  // namespace vorlix::windows
