#include <windows.h>

#include <atomic>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/debug_log.h"
#include "platform/message_ids.h"
#include "webview/detail/engine_base.h"
#include "wire/ui_post.h"
#include "wire/ui_queue.h"

namespace vorlix::wire {

namespace {

using webview::detail::engine_base;

constexpr int batch_size = 256;

// The queue mutex is also the dispatch mutex: it orders the shutting-down flag against
// every hand-over.
std::mutex queue_mutex;
std::deque<std::unique_ptr<ui_closure>> queue;
bool wake_pending = false;
bool shutting_down = false;
HWND host_window = nullptr;
engine_base* engine = nullptr;
std::atomic<DWORD> ui_thread{0};

// UI thread only: what the closures of the current run left for its end.
std::vector<void (*)()> run_end;
bool in_run = false;

void guarded(void (*fn)()) {
  try {
    fn();
  } catch (const std::exception& e) {
    platform::debug_line("launcher: the end of a run of UI closures failed: %s\n", e.what());
  } catch (...) {
    platform::debug_line("launcher: the end of a run of UI closures failed\n");
  }
}

void finish_run() {
  while (!run_end.empty()) {
    std::vector<void (*)()> fns;
    fns.swap(run_end);
    for (auto fn : fns) guarded(fn);
  }
}

// Posting waits for room in the UI thread's message queue, but never while holding the
// lock (the UI thread needs it to drain) and never on the UI thread itself (it would wait
// for itself; its own drain picks the closure up instead).
bool may_wait_for_room() { return GetCurrentThreadId() != ui_thread; }

// The wake carries nothing: the procedure that receives it drains this queue, so a forged
// one from another process only makes the launcher look at its own queue.
void post_host_wake(HWND hwnd) {
  while (!PostMessageW(hwnd, platform::host_wake_message, 0, 0)) {
    if (!IsWindow(hwnd) || !may_wait_for_room()) {
      std::lock_guard lock(queue_mutex);
      wake_pending = false;
      return;
    }
    Sleep(1);
  }
}

// The engine is handed its task under the lock, so shutdown cannot destroy it meanwhile;
// between attempts the lock is released.
void wake_engine(std::unique_lock<std::mutex>& lock) {
  while (engine && !shutting_down && !wake_pending && !queue.empty()) {
    bool handed = false;
    try {
      handed = engine->dispatch([] { run_ui_closures(); }).ok();
    } catch (...) {
      // Counts as refused: the wake is tried again.
      platform::debug_line("launcher: the engine's dispatch threw; retrying the wake\n");
    }
    if (handed) {
      wake_pending = true;
      return;
    }
    if (!may_wait_for_room()) return;
    lock.unlock();
    Sleep(1);
    lock.lock();
  }
}

// Called with the lock held; returns the host window to wake once it is released.
HWND request_wake_locked(std::unique_lock<std::mutex>& lock) {
  if (wake_pending || queue.empty() || shutting_down) return nullptr;
  if (engine) {
    wake_engine(lock);
    return nullptr;
  }
  if (!host_window) return nullptr;  // before the host window exists: wait in the queue
  wake_pending = true;
  return host_window;
}

void request_wake() {
  HWND hwnd;
  {
    std::unique_lock lock(queue_mutex);
    hwnd = request_wake_locked(lock);
  }
  if (hwnd) post_host_wake(hwnd);
}

}  // namespace

void post_ui(std::unique_ptr<ui_closure> closure) {
  if (!closure) return;
  HWND hwnd;
  {
    std::unique_lock lock(queue_mutex);
    if (shutting_down) return;
    queue.push_back(std::move(closure));
    hwnd = request_wake_locked(lock);
  }
  if (hwnd) post_host_wake(hwnd);
}

void set_ui_host_window(void* hwnd) {
  {
    std::lock_guard lock(queue_mutex);
    host_window = static_cast<HWND>(hwnd);
    ui_thread = GetCurrentThreadId();
  }
  request_wake();
}

void attach_ui_engine(engine_base* e) {
  {
    std::lock_guard lock(queue_mutex);
    engine = e;
    ui_thread = GetCurrentThreadId();
    wake_pending = false;  // a wake through the host window may still arrive; it is harmless
  }
  request_wake();
}

engine_base* ui_engine() {
  std::lock_guard lock(queue_mutex);
  return engine;
}

void stop_ui_closures() {
  std::deque<std::unique_ptr<ui_closure>> dropped;
  {
    std::lock_guard lock(queue_mutex);
    shutting_down = true;
    dropped.swap(queue);
  }
}  // the dropped closures are freed outside the lock

void at_run_end(void (*fn)()) {
  if (!in_run) {
    guarded(fn);
    return;
  }
  for (auto f : run_end)
    if (f == fn) return;
  run_end.push_back(fn);
}

void run_ui_closures() {
  // A nested loop inside a closure lands here too: what that closure's run left goes first.
  finish_run();
  engine_base* e;
  {
    std::lock_guard lock(queue_mutex);
    wake_pending = false;
    e = engine;
  }
  const bool outer_in_run = in_run;
  in_run = true;
  const void* last_kind = nullptr;
  bool drained = false;
  for (int i = 0; i < batch_size && !drained; ++i) {
    std::unique_ptr<ui_closure> next;
    {
      std::lock_guard lock(queue_mutex);
      if (shutting_down || queue.empty()) {
        drained = true;
        continue;
      }
      next = std::move(queue.front());
      queue.pop_front();
    }
    if (next->kind() == nullptr || next->kind() != last_kind) finish_run();
    last_kind = next->kind();
    try {
      next->run(e);
    } catch (const std::exception& e) {
      // A failing command must not unwind through the window procedure.
      platform::debug_line("launcher: a UI closure failed: %s\n", e.what());
    } catch (...) {
      platform::debug_line("launcher: a UI closure failed\n");
    }
  }
  finish_run();
  in_run = outer_in_run;
  if (!drained) request_wake();
}

}  // namespace vorlix::wire
