// WINSTATE and WINGEOM, produced when the window procedures see a window change.
#pragma once
#include <windows.h>

#include <string>

namespace vorlix::windows {

// focus: -1 not given, 0 inactive, 1 active.
void send_window_state(HWND hwnd, int focus);
void send_window_geometry(HWND hwnd);
void forget_last_window_state(const std::string& window_id);

// WM_MOVE, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE: dragging or resizing reports its geometry
// once, when the loop ends.
void move_size_step(HWND hwnd, UINT msg);

}  // namespace vorlix::windows
