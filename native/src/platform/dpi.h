// The one DPI lookup: GetDpiForWindow where the system has it, 96 otherwise.
#pragma once
#include <windows.h>

namespace vorlix::platform {

int dpi_of(HWND hwnd);

}  // namespace vorlix::platform
