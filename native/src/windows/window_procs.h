// Pieces shared by the host subclass procedure and the secondary window procedure.
#pragma once
#include <windows.h>

#include <functional>

namespace vorlix::windows {

// WM_GETMINMAXINFO after the default handling.
void apply_minimum_size(HWND hwnd, LPARAM lparam, int min_width, int min_height);

// WM_GETDPISCALEDSIZE: remember the DPI before the change.
void remember_dpi(HWND hwnd);

// WM_DPICHANGED: resize (the given step), then keep the page's logical size.
LRESULT rescale_for_dpi(HWND hwnd, WPARAM wparam, bool skip_when_maximized,
                        const std::function<LRESULT()>& resize_step);

}  // namespace vorlix::windows
