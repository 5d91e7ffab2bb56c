/*
 * Looks the DPI functions up at run time and falls back to 96 DPI or scale 1 when a function, its
 * argument or its answer is missing.
 */
#include "platform/dpi.h"

#include "platform/system_dll.h"

namespace vorlix::platform {

int dpi_of(HWND hwnd) {
  using get_dpi_fn = UINT(WINAPI*)(HWND);
  static auto get_dpi = reinterpret_cast<get_dpi_fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  // A null window and a failed query both end as 0, which the next line turns into 96.
  UINT dpi = get_dpi && hwnd ? get_dpi(hwnd) : 0;
  return dpi ? static_cast<int>(dpi) : 96;
}

double monitor_scale(HMONITOR monitor) {
  using dpi_for_monitor_fn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const dpi_for_monitor_fn get_dpi = [] {
    HMODULE shcore = load_system_dll(L"shcore.dll");
    return shcore ? reinterpret_cast<dpi_for_monitor_fn>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  UINT x = 0, y = 0;
  // A zero x counts as failure, so callers never get a scale of 0; 144 gives 1.5.
  if (!get_dpi || !monitor || FAILED(get_dpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) || x == 0) return 1.0;
  return x / 96.0;
}

}  // namespace vorlix::platform
