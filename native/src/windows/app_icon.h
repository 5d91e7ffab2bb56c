// The application icon (VORLIX_ICON), used by the main window, the tray and the
// application-icon command.
#pragma once
#include <windows.h>

#include <string>

namespace vorlix::windows {

// Any image GDI+ reads, as one icon handle (large and small alike); null on failure.
HICON load_app_icon(const std::string& path);

// The icon loaded at start-up, or null.
HICON app_icon();
void set_app_icon(HICON icon);

// The icons the application-icon command set at run time (null when none; the two may be
// one handle). New windows take them before the start-up icon. Owned by that command.
HICON run_time_large_icon();
HICON run_time_small_icon();
void set_run_time_icons(HICON large, HICON small_icon);

}  // namespace vorlix::windows
