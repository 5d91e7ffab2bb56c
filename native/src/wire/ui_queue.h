// The wire's side of the UI hand-over (post_ui in ui_post.h): closures wait in the UI
// thread's one queue (platform/ui_queue.h).
#pragma once

namespace webview::detail { class engine_base; }

namespace vorlix::wire {

// Headless: wake the UI thread with the payload-free host wake message
// (platform/message_ids.h) to this window (an HWND), whose procedure then calls
// run_ui_closures. Called on the UI thread, which it thereby names. With a main window the
// engine's message window is woken instead.
void set_ui_host_window(void* hwnd);

// Normal launch: closures then run with this engine. Called on the UI thread.
void attach_ui_engine(webview::detail::engine_base* engine);
webview::detail::engine_base* ui_engine();

// Shutdown: closures queued are skipped and later ones dropped.
void stop_ui_closures();

// UI thread: runs queued closures in posting order, a batch at a time, so window messages
// keep their turn during a flood.
void run_ui_closures();

}  // namespace vorlix::wire
