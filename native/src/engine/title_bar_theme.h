// Dark or light title bar following the user's app theme.
#pragma once

namespace vorlix::engine {

// True when HKCU ...\Themes\Personalize AppsUseLightTheme is 0.
bool app_theme_is_dark();

// void* is the window handle.
void apply_title_bar_theme(void* window);

}  // namespace vorlix::engine
