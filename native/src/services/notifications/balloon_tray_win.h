// Where the balloon meets the one tray icon (id 1 on the host window). The tray module
// owns the icon; a balloon only adds it, with the default icon, when it is not there,
// and never removes an icon it did not add.
#pragma once
#include <windows.h>
#include <shellapi.h>

namespace vorlix::services::notifications {

// Adds the icon (message, default application icon, the title as tip) unless present.
void ensure_tray_icon();

// Process end: an icon the balloon added goes.
void remove_balloon_icon();

// Shows the balloon texts and flags of `info` on the icon (a modify with NIF_INFO only;
// the icon's own record is left as it is).
bool show_balloon_on_icon(const wchar_t* title, const wchar_t* text, DWORD info_flags);

}  // namespace vorlix::services::notifications
