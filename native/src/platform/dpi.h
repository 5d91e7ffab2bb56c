// The one DPI lookup: GetDpiForWindow where the system has it, 96 otherwise.
#pragma once
#include <windows.h>

namespace vorlix::platform {

int dpi_of(HWND hwnd);

// A monitor's effective scale (GetDpiForMonitor / 96) where the system has it, 1 otherwise.
double monitor_scale(HMONITOR monitor);

}  // namespace vorlix::platform
