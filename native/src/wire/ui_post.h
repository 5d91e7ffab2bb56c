// Handing work to the UI thread. Every other thread reaches the UI thread this way;
// closures run one at a time, in posting order, interleaved with window messages.
#pragma once
#include <memory>
#include <utility>

namespace webview::detail { class engine_base; }

namespace vorlix::wire {

// A unit of UI work; it owns its argument record.
struct ui_closure {
  virtual ~ui_closure() = default;
  virtual void run(webview::detail::engine_base* engine) = 0;  // engine is null in headless mode
  // Closures of one kind that run one after another form a run (see at_run_end); null is
  // a kind of its own every time.
  virtual const void* kind() const { return nullptr; }
};

// UI thread: `fn` runs once when the current run of closures ends, before anything else
// gets its turn (a closure of another kind, a window message, a nested message loop); at
// once when no run is under way. For work that a run of like closures hands over together.
void at_run_end(void (*fn)());

// Never loses a closure (the OS caps a thread's posted-message queue).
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
