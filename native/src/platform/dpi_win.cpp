#include "platform/dpi.h"

namespace vorlix::platform {

int dpi_of(HWND hwnd) {
  using get_dpi_fn = UINT(WINAPI*)(HWND);
  static auto get_dpi = reinterpret_cast<get_dpi_fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = get_dpi && hwnd ? get_dpi(hwnd) : 0;
  return dpi ? static_cast<int>(dpi) : 96;
}

}  // namespace vorlix::platform
