// What the window operations keep between commands that belongs to no one window (the
// main window's full screen, click-through and level are rows of its window state).
// Process-wide, UI thread only.
#pragma once
#include <string>
#include <vector>

namespace vorlix::windows {

struct window_op_state {
  bool geometry_reports = false;  // "geom 1": every window sends WINGEOM
  bool move_in_progress = false;  // a DRAGWIN or RESIZEWIN loop is running
  bool rescue_on_display_change = true;  // bring visible windows back after a display change
  std::vector<std::string> headless_hidden;  // ids hidden by a headless "hide", in order
};

window_op_state& op_state();

}  // namespace vorlix::windows
