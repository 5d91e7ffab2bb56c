#include <windows.h>

#include <atomic>
#include <memory>

#include "platform/message_ids.h"
#include "platform/ui_queue.h"
#include "wire/ui_post.h"
#include "wire/ui_queue.h"

namespace vorlix::wire {

namespace {

// Set and read on the UI thread; posting never touches it, so shutdown can free the engine
// while other threads still post.
std::atomic<webview::detail::engine_base*> engine{nullptr};

}  // namespace

void ui_closure::run_task() { run(engine.load(std::memory_order_relaxed)); }

void post_ui(std::unique_ptr<ui_closure> closure) { platform::post_ui_task(std::move(closure)); }

void set_ui_host_window(void* hwnd) { platform::set_ui_wake(hwnd, platform::host_wake_message); }

void attach_ui_engine(webview::detail::engine_base* e) { engine = e; }

webview::detail::engine_base* ui_engine() { return engine.load(std::memory_order_relaxed); }

void stop_ui_closures() { platform::stop_ui_tasks(); }

void run_ui_closures() { platform::run_ui_tasks(); }

}  // namespace vorlix::wire
