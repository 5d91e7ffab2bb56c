// The Windows side of the UI hand-over (post_ui in ui_post.h). Closures wait in one FIFO;
// the UI thread is woken by a single pending message at a time, so no closure is ever
// lost to the OS cap on a thread's posted-message queue, however fast they arrive.
#pragma once

namespace webview::detail { class engine_base; }

namespace vorlix::wire {

// Headless: wake the UI thread with the payload-free host wake message
// (platform/message_ids.h) to this window (an HWND), whose procedure then calls
// run_ui_closures. Called on the UI thread, which it thereby names.
void set_ui_host_window(void* hwnd);

// Normal launch: once the engine exists, wake the UI thread through its dispatch instead;
// closures then run with this engine. Called on the UI thread.
void attach_ui_engine(webview::detail::engine_base* engine);
webview::detail::engine_base* ui_engine();

// Shutdown: under the dispatch mutex, set the shutting-down flag. Closures posted later
// are dropped and queued ones are skipped.
void stop_ui_closures();

// UI thread: runs queued closures in posting order, a batch at a time, so window messages
// keep their turn during a flood.
void run_ui_closures();

}  // namespace vorlix::wire
