// The window operations other parts use too: full screen, bring on screen, centring,
// style bits that keep the client size, and the moves of "pos" and "spos".
#pragma once
#include <windows.h>

#include <string_view>

namespace vorlix::windows {

// Main window only: popup style over the whole nearest monitor, and back to what it was.
void set_fullscreen(bool on);
// Whether hwnd is the main window in full screen (a menu bar change then keeps its size).
bool is_fullscreen(HWND hwnd);

// Back onto a screen when less than 24 x 24 pixels of it can be reached.
void bring_window_on_screen(HWND hwnd);

// Centred on screen `index`'s work area, shrunk to fit it; nothing for a bad index.
void center_on_screen(HWND hwnd, int index);

// Sets or clears style bits; the client area keeps its size.
void style_toggle(HWND hwnd, LONG_PTR bits, bool on);

void move_to_logical_point(HWND hwnd, int x, int y);
void move_relative_to_screen(HWND hwnd, int index, double x, double y, std::string_view unit);

}  // namespace vorlix::windows
