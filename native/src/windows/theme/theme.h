// The app theme (light or dark) as the backend hears of it.
#pragma once

namespace vorlix::windows {

// AppsUseLightTheme under the user's Personalize key is 0: dark. Missing: light.
bool read_app_theme_dark();

// Once at start-up: remembers the theme and sends "SYS theme dark" or "SYS theme light".
void report_theme_at_startup();

// After a setting change: sends the theme only when it differs from the last one sent.
void report_theme_if_changed();

}  // namespace vorlix::windows
