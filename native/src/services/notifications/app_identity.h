// The application's AppUserModelID and the Start-menu shortcut name that carries it.
// Toasts, the shortcut and the windows' taskbar identity all use the same ID.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::services::notifications {

// "vorlix." + the title's ASCII letters, digits, '-', '.' and '_' in order (every other
// byte, each byte of a multi-byte character too, dropped); "vorlix.app" when none remain.
std::string app_user_model_id(std::string_view title);

// The ID without its "vorlix." prefix; the shortcut file is this name + ".lnk".
std::string shortcut_name(std::string_view app_user_model_id);

}  // namespace vorlix::services::notifications
