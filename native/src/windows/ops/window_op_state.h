// What the window operations keep between commands, beside the shared window flags.
// Process-wide, UI thread only.
#pragma once
#include <string>
#include <vector>

namespace vorlix::windows {

struct window_op_state {
  bool fullscreen = false;     // main window
  bool click_through = false;  // main window
  std::string level = "normal";  // main window: "normal", "floating", "overlay" or "desktop"
  bool geometry_reports = false;  // "geom 1": every window sends WINGEOM
  bool move_in_progress = false;  // a DRAGWIN or RESIZEWIN loop is running
  bool rescue_on_display_change = true;  // bring visible windows back after a display change
  std::vector<std::string> headless_hidden;  // ids hidden by a headless "hide", in order
};

window_op_state& op_state();

}  // namespace vorlix::windows
