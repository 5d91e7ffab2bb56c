/*
 * Reads the user's app theme from the registry and passes it to the desktop window manager as a
 * title bar attribute.
 */
#include <windows.h>

#include "engine/title_bar_theme.h"
#include "platform/system_dll.h"

namespace vorlix::engine {

bool app_theme_is_dark() {
  // Starts as light. A missing value, or one that is not a DWORD, fails the query and also counts
  // as light.
  DWORD value = 1;
  DWORD size = sizeof(value);
  DWORD type = 0;
  LSTATUS rc = RegGetValueW(HKEY_CURRENT_USER,
                            L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                            L"AppsUseLightTheme", RRF_RT_REG_DWORD, &type, &value, &size);
  if (rc != ERROR_SUCCESS || size < sizeof(DWORD)) return false;
  return value == 0;
}

void apply_title_bar_theme(void* window) {
  using set_attribute_fn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
  // Loaded once and kept for the process.
  static set_attribute_fn set_attribute = [] {
    HMODULE dwm = platform::load_system_dll(L"dwmapi.dll");
    return dwm ? reinterpret_cast<set_attribute_fn>(
                     reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")))
               : nullptr;
  }();
  // Without the DLL or its export the title bar stays as it is.
  if (!set_attribute) return;
  BOOL dark = app_theme_is_dark() ? TRUE : FALSE;
  HWND hwnd = static_cast<HWND>(window);
  // Attribute 19 is tried only after 20 is refused; a second refusal is ignored.
  if (FAILED(set_attribute(hwnd, 20, &dark, sizeof(dark)))) {
    set_attribute(hwnd, 19, &dark, sizeof(dark));
  }
}

}  // namespace vorlix::engine
