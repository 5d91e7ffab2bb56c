// Posting work to a thread's message loop, the way the runtime delivers completions and
// events: never inside the call that caused them.
#pragma once

#include <windows.h>

#include <functional>

namespace vorlix::standin::loop {

using task = std::function<void()>;

// The calling thread's message-only window (made on first use).
HWND current();
// Runs t on the calling thread's next message-loop turn.
void post(task t);
// Runs t at once as a delivery of the calling thread, or, while one of its deliveries is
// on the stack, queued behind what is queued already (for events a window message of the
// stand-in raises: focus, keys).
void deliver(task t);
// Whether a delivery (an event or completion handler) runs on the calling thread now.
bool handler_running();
// Runs t on the calling thread after ms milliseconds.
void post_after(UINT ms, task t);
// Runs t on the thread that owns window w (any thread may call); false when w is gone.
bool post_to(HWND w, task t);
// post_to, held back until the calling thread calls send_held: what a thread held by then
// goes to each window behind one wake, in order. For a thread that takes things in in
// bursts (a socket's reader), so that what arrived together costs the window one wake.
void hold_for(HWND w, task t);
void send_held();

// At unload. Drops the calling thread's queued tasks and timers without running them (what
// they hold is released).
void drop_pending();
// At unload, after drop_pending: every thread's window stops calling into the DLL (the
// calling thread's is destroyed) and the window class goes.
void release_windows();

}  // namespace vorlix::standin::loop
