// Pieces of the top-level window procedure that the window operations share.
#pragma once
#include <windows.h>

namespace vorlix::windows {

// WM_GETMINMAXINFO after the default handling.
void apply_minimum_size(HWND hwnd, LPARAM lparam, int min_width, int min_height);

// WM_DPICHANGED: the window takes the suggested rectangle; unless it is maximized its
// page then keeps its logical size, scaled from the DPI it had (`window_dpi`, updated).
void rescale_for_dpi(HWND hwnd, WPARAM wparam, const RECT* suggested, int& window_dpi);

}  // namespace vorlix::windows
