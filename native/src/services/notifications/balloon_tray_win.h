// Where the balloon meets the one tray icon (id 1 on the host window). The tray module
// owns the icon; a balloon only has it added, with the default icon, when it is not
// there, and never removes it.
#pragma once
#include <windows.h>
#include <shellapi.h>

namespace vorlix::services::notifications {

// Adds the icon (message, default application icon, the title as tip) unless present.
void ensure_tray_icon();

// Shows a balloon with this title, text and NIIF_ flags on the icon (a modify with NIF_INFO only;
// the icon's own record is left as it is).
bool show_balloon_on_icon(const wchar_t* title, const wchar_t* text, DWORD info_flags);

}  // namespace vorlix::services::notifications
