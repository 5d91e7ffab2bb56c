/*
 * Pumps window messages for the calling thread, with per-thread counters that scope objects raise
 * and lower, so early returns and exceptions leave them balanced.
 */
#include "platform/message_loop_win.h"

#include <windows.h>

#include <cassert>

#include "platform/quit_request_win.h"

namespace vorlix::platform {

namespace {

thread_local int loop_depth = 0;
thread_local int web_view_events = 0;

struct depth_scope {
  depth_scope() { ++loop_depth; }
  ~depth_scope() { --loop_depth; }
};

}  // namespace

bool run_message_loop(const std::function<bool()>& keep_going) {
  assert(!in_web_view_event() && "a message loop inside a web view's event handler");
  depth_scope depth;
  // The scope above has already counted this loop, so 1 means that no other encloses it.
  const bool outermost = loop_depth == 1;
  while (keep_going()) {
    MSG msg;
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got < 1) {
      if (!outermost) {
        // After a failure (-1) msg holds no exit code, so only a real WM_QUIT (0) is passed
        // outward.
        if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      } else {
        quit_requested = false;  // the shutdown's own pumping runs undisturbed
      }
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (quit_requested.load()) PostQuitMessage(0);
  }
  return true;
}

int message_loop_depth() { return loop_depth; }

web_view_event_scope::web_view_event_scope() { ++web_view_events; }
web_view_event_scope::~web_view_event_scope() { --web_view_events; }
bool in_web_view_event() { return web_view_events > 0; }

}  // namespace vorlix::platform
