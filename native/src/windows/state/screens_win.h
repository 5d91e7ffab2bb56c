// The screen list read from the system, rebuilt on every use (monitor changes need no
// invalidation), and the scale factors of windows and monitors.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "windows/state/screen_layout.h"

namespace vorlix::windows {

screen_list current_screens();

// GetDpiForWindow / 96 of the window (the host window when none); 1.0 when unknown.
double window_scale(HWND hwnd);

device_rect rect_of(const RECT& r);

// The record of a monitor handle.
std::optional<std::size_t> screen_index_of(const screen_list& screens, HMONITOR monitor);
// The nearest monitor of a device point; the first screen when it is not listed.
std::optional<std::size_t> screen_at_device_point(const screen_list& screens, POINT p);

// The "screens" answer, named through the display configuration.
std::string screens_answer();

}  // namespace vorlix::windows
