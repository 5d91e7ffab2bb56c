// QUIT and the pipe's end ask the UI thread's loop to end with WM_QUIT. A system modal loop
// running inside a dispatch (a window moved or sized, a menu, a dialog) may take that
// WM_QUIT and end without passing it on, so the request is also kept here: every message
// loop of the UI thread posts WM_QUIT again after each message it dispatches while the
// request stands, which covers the moment a modal loop returns. WM_QUIT is one flag of the
// queue, so posting it again quits once. The main loop drops the request when it ends, so
// the shutdown's own pumping runs undisturbed.
#pragma once
#include <windows.h>

#include <atomic>

namespace vorlix::platform {

inline std::atomic<bool> quit_requested{false};

inline void repost_quit_if_requested() {
  if (quit_requested.load()) PostQuitMessage(0);
}

}  // namespace vorlix::platform
