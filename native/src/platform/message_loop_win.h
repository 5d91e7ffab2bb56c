// Every message loop of the UI thread runs here, so one place knows whether a loop is
// running inside another, and a quit request outlasts a system modal loop.
#pragma once
#include <functional>

namespace vorlix::platform {

// Takes and dispatches messages while keep_going() holds (asked before each one). The
// outermost loop owns WM_QUIT and the quit request: it ends there and drops the request.
// A loop inside another one posts WM_QUIT again for the outer one and ends. While the
// request stands, WM_QUIT is posted again after each message dispatched, which covers a
// system modal loop (a move, a menu, a dialog) that took it inside that dispatch; WM_QUIT
// is one flag of the queue, so posting it again quits once. Returns false when WM_QUIT
// (or a failing GetMessage) ended it.
bool run_message_loop(const std::function<bool()>& keep_going);

// Loops of this thread under way, the outermost included.
int message_loop_depth();

// Marks a web view's event handler under way. The runtime waits for the handler and
// delivers nothing meanwhile, so none may run a message loop: asserted in debug builds.
class web_view_event_scope {
 public:
  web_view_event_scope();
  ~web_view_event_scope();
  web_view_event_scope(const web_view_event_scope&) = delete;
  web_view_event_scope& operator=(const web_view_event_scope&) = delete;
};
bool in_web_view_event();

}  // namespace vorlix::platform
