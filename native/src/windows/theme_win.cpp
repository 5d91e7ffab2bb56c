/*
 * Reads the light or dark setting and sends it, keeping the last sent theme in the shared window
 * flags. report_theme_at_startup sends without comparing and sets the baseline that
 * report_theme_if_changed compares with later.
 */
#include <windows.h>

#include "windows/theme.h"
#include "windows/window_flags.h"
#include "wire/link.h"

namespace vorlix::windows {

namespace {

void send_theme(bool dark) { wire::send_line(dark ? "SYS theme dark" : "SYS theme light"); }

}  // namespace

bool read_app_theme_dark() {
  // Only a value of 0 that was read in full means dark; a failed open or query leaves this at 1.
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
  flags().last_theme_dark = read_app_theme_dark();
  send_theme(flags().last_theme_dark);
}

void report_theme_if_changed() {
  bool dark = read_app_theme_dark();
  if (dark == flags().last_theme_dark) return;
  flags().last_theme_dark = dark;
  send_theme(dark);
}

}  // namespace vorlix::windows
