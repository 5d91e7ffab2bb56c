#include <windows.h>

#include <atomic>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/debug_log.h"
#include "platform/ui_queue.h"

namespace vorlix::platform {

namespace {

constexpr int batch_size = 256;

// At most one wake of ours waits in the UI thread's message queue: it is sent only when
// none is outstanding, and a drain clears the flag before it takes the first task and sends
// one again while tasks remain behind the one it runs. So wakes never fill the message
// queue, and no task waits without a wake on its way, except behind a refused one, which
// the next message any loop takes sends again.
std::mutex queue_mutex;
std::deque<std::unique_ptr<ui_task>> queue;
HWND wake_window = nullptr;
UINT wake_message = 0;
bool wake_outstanding = false;
bool stopped = false;
std::atomic<bool> wake_refused{false};

// UI thread only: what the tasks of the current run left for its end.
std::vector<void (*)()> run_end;
bool in_run = false;

void wake_locked() {
  if (wake_outstanding || stopped || queue.empty() || !wake_window) return;
  // The wake carries nothing: a forged one only makes the UI thread look at this queue.
  if (PostMessageW(wake_window, wake_message, 0, 0)) {
    wake_outstanding = true;
    wake_refused = false;
    return;
  }
  if (!IsWindow(wake_window)) {
    wake_window = nullptr;  // tasks wait for the next window
    wake_refused = false;
    return;
  }
  if (!wake_refused.exchange(true)) debug_line("launcher: the UI thread's message queue is full; the wake waits\n");
}

void wake() {
  std::lock_guard lock(queue_mutex);
  wake_locked();
}

template <typename F>
void guarded(const char* what, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    // A failing task must not unwind through the window procedure; the next one runs.
    debug_line("launcher: %s failed: %s\n", what, e.what());
  } catch (...) {
    debug_line("launcher: %s failed\n", what);
  }
}

void finish_run() {
  while (!run_end.empty()) {
    std::vector<void (*)()> fns;
    fns.swap(run_end);
    for (auto fn : fns) guarded("the end of a run of UI tasks", fn);
  }
}

}  // namespace

void set_ui_wake(void* hwnd, unsigned message) {
  std::lock_guard lock(queue_mutex);
  wake_window = static_cast<HWND>(hwnd);
  wake_message = message;
  wake_outstanding = false;  // one sent to an earlier window may never come
  wake_locked();
}

void forget_ui_wake(void* hwnd) {
  std::lock_guard lock(queue_mutex);
  if (wake_window != static_cast<HWND>(hwnd)) return;
  wake_window = nullptr;
  wake_outstanding = false;
}

bool post_ui_task(std::unique_ptr<ui_task> task) {
  if (!task) return false;
  std::lock_guard lock(queue_mutex);
  if (stopped) return false;
  queue.push_back(std::move(task));
  wake_locked();
  return true;
}

void stop_ui_tasks() {
  std::deque<std::unique_ptr<ui_task>> dropped;
  {
    std::lock_guard lock(queue_mutex);
    stopped = true;
    dropped.swap(queue);
  }
}  // the dropped tasks are freed outside the lock

bool ui_tasks_stopped() {
  std::lock_guard lock(queue_mutex);
  return stopped;
}

void resend_refused_wake() {
  if (wake_refused.load(std::memory_order_relaxed)) wake();
}

void at_run_end(void (*fn)()) {
  if (!in_run) {
    guarded("the end of a run of UI tasks", fn);
    return;
  }
  for (auto f : run_end)
    if (f == fn) return;
  run_end.push_back(fn);
}

void run_ui_tasks() {
  // A nested loop inside a task lands here too: what that task's run left goes first.
  finish_run();
  {
    std::lock_guard lock(queue_mutex);
    wake_outstanding = false;
  }
  const bool outer_in_run = in_run;
  in_run = true;
  const void* last_kind = nullptr;
  bool drained = false;
  for (int i = 0; i < batch_size && !drained; ++i) {
    std::unique_ptr<ui_task> next;
    {
      std::lock_guard lock(queue_mutex);
      if (stopped || queue.empty()) {
        drained = true;
        continue;
      }
      next = std::move(queue.front());
      queue.pop_front();
      // The task may run a loop of its own (a dialog's, a menu's): the ones behind it need a
      // wake on its way for that loop to see.
      wake_locked();
    }
    if (next->kind() == nullptr || next->kind() != last_kind) finish_run();
    last_kind = next->kind();
    guarded("a UI task", [&] { next->run_task(); });
  }
  finish_run();
  in_run = outer_in_run;
  if (!drained) wake();
}

}  // namespace vorlix::platform
