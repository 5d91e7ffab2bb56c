// Whether the main window has a taskbar button. A window owned by another top-level
// window gets none, so "off" hands the main window to a hidden owner window.
#pragma once

namespace vorlix::windows {

// Puts the main window on the taskbar (on) or takes it off (off). Without a main window
// nothing happens; when the owner window cannot be made, the window stays on the taskbar.
void set_taskbar_presence(bool on);

}  // namespace vorlix::windows
