// Handing work to the UI thread. Every other thread reaches the UI thread this way;
// closures run one at a time, in posting order, interleaved with window messages.
#pragma once
#include <memory>
#include <utility>

#include "platform/ui_queue.h"

namespace webview::detail { class engine_base; }

namespace vorlix::wire {

// A unit of UI work; it owns its argument record. It waits in the UI thread's one queue
// (platform/ui_queue.h), which also gives it its kind and at_run_end.
struct ui_closure : platform::ui_task {
  virtual void run(webview::detail::engine_base* engine) = 0;  // engine is null in headless mode
  void run_task() final;
};

using platform::at_run_end;

// Never loses a closure (the OS caps a thread's posted-message queue); dropped once
// shutdown has begun.
void post_ui(std::unique_ptr<ui_closure> closure);

template <class F>
void post_ui_fn(F&& fn) {
  struct fn_closure final : ui_closure {
    explicit fn_closure(F&& f) : f_(std::forward<F>(f)) {}
    void run(webview::detail::engine_base* engine) override { f_(engine); }
    std::decay_t<F> f_;
  };
  post_ui(std::make_unique<fn_closure>(std::forward<F>(fn)));
}

}  // namespace vorlix::wire
