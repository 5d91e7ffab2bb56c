// Pieces shared by the host subclass procedure and the secondary window procedure.
#pragma once
#include <windows.h>

#include <functional>

namespace vorlix::windows {

inline constexpr UINT_PTR clipboard_timer = 28929;
inline constexpr UINT_PTR screens_timer = 28930;
inline constexpr UINT_PTR deferred_show_timer = 28931;
inline constexpr UINT tray_callback_message = WM_APP + 2;

int dpi_of_window(HWND hwnd);

// WM_MOVE, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE.
void move_size_step(HWND hwnd, UINT msg);

// WM_GETMINMAXINFO after the default handling.
void apply_minimum_size(HWND hwnd, LPARAM lparam, int min_width, int min_height);

// WM_GETDPISCALEDSIZE: remember the DPI before the change.
void remember_dpi(HWND hwnd);

// WM_DPICHANGED: resize (the given step), then keep the page's logical size.
LRESULT rescale_for_dpi(HWND hwnd, WPARAM wparam, bool skip_when_maximized,
                        const std::function<LRESULT()>& resize_step);

// (Re)starts the 500 ms screen-change debounce on the host window.
void restart_screens_timer();

}  // namespace vorlix::windows
