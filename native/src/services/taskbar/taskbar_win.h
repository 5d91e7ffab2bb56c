// The taskbar button's badge and progress, flashing, the windows' icons and identity.
// UI thread.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace vorlix::services::taskbar {

// The badge icon for a non-empty text (UTF-8): a red disc with white glyphs, transparent
// outside the disc. Null when GDI fails. The caller owns the icon.
HICON make_badge_icon(std::string_view text_utf8);

void set_badge(std::string_view text_utf8);  // empty removes it
void set_progress(double value);             // negative removes it
void request_attention(int value);
// The shell made the window's button afresh (it had none yet, or Explorer restarted) and
// shows nothing of what was set before: progress and badge are set again.
void reapply_button_decorations(HWND hwnd);

// APPICON: icons from an .ico file or any image GDI+ reads; an empty path restores the
// start-up icon. The icons are kept as the windows' run-time icons (windows/app_icon.h).
void set_app_icons(std::string_view path_utf8);

// The AppUserModel identity and relaunch properties of a new top-level window, when the
// application's executable is known (VORLIX_APP_EXE).
void apply_window_identity(HWND hwnd, std::wstring_view app_id);

}  // namespace vorlix::services::taskbar
