/*
 * Tells the backend whether apps use the dark theme, read from the registry. The start-up report
 * sends unconditionally and sets the remembered value; later setting changes are compared with it.
 */
#include <windows.h>

#include "windows/feature.h"
#include "windows/theme/theme.h"
#include "wire/link.h"

namespace vorlix::windows {

namespace {

bool last_dark = false;  // UI thread: the theme last sent

void send_theme(bool dark) { wire::send_line(dark ? "SYS theme dark" : "SYS theme light"); }

bool on_setting_change(HWND, UINT, WPARAM, LPARAM, LRESULT&) {
  report_theme_if_changed();
  // False lets the window procedure go on to its own WM_SETTINGCHANGE handling.
  return false;
}

}  // namespace

bool read_app_theme_dark() {
  // Stays 1, meaning light, unless a full four-byte value is read; a missing key or value
  // therefore never reports dark.
  DWORD value = 1;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                    KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD read = 0;
    DWORD size = sizeof read;
    DWORD type = 0;
    if (RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) ==
            ERROR_SUCCESS &&
        size == sizeof read)
      value = read;
    RegCloseKey(key);
  }
  return value == 0;
}

void report_theme_at_startup() {
  last_dark = read_app_theme_dark();
  send_theme(last_dark);
}

void report_theme_if_changed() {
  bool dark = read_app_theme_dark();
  // WM_SETTINGCHANGE arrives for many unrelated settings, so an unchanged theme must stop here.
  if (dark == last_dark) return;
  last_dark = dark;
  send_theme(dark);
}

namespace theme {

void register_feature(wire::handler_table&, windows::hooks& hooks) {
  hooks.on_message(WM_SETTINGCHANGE, scope::host, &on_setting_change);
}

}  // namespace theme

}  // namespace vorlix::windows
