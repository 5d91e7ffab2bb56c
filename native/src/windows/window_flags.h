// Process-wide window-behaviour flags and the main window's own facts (it has no registry
// record). UI thread only.
#pragma once

namespace vorlix::windows {

struct window_flags {
  bool hide_on_close = false;
  bool accessory = false;
  bool tray_present = false;
  bool off_taskbar = false;
  bool rescue_on_display_change = true;
  bool deferred_show_pending = false;
  bool headless = false;
  bool frameless = false;       // main window chrome
  bool square_corners = false;  // main window chrome
  bool sleeping = false;
  bool last_theme_dark = false;
  bool programmatic_resize = false;  // set around the launcher's own SetWindowPos calls
  bool main_transparent = false;
  int main_min_width = 0;   // logical pixels, 0 = none
  int main_min_height = 0;
};

window_flags& flags();

}  // namespace vorlix::windows
