// QUIT and the pipe's end ask the UI thread's loop to end with WM_QUIT. A system modal loop
// running inside a dispatch (a window moved or sized, a menu, a dialog) may take that
// WM_QUIT and end without passing it on, so the request is also kept here, for the message
// loops to post WM_QUIT again (platform/message_loop_win.h) until the outermost one ends.
#pragma once

#include <atomic>

namespace vorlix::platform {

inline std::atomic<bool> quit_requested{false};

}  // namespace vorlix::platform
