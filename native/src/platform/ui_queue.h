// The UI thread's one task queue. Every other thread hands work to the UI thread here, and
// the engine's own dispatch uses it too: tasks run one at a time, in posting order,
// interleaved with window messages.
#pragma once
#include <memory>

namespace vorlix::platform {

struct ui_task {
  virtual ~ui_task() = default;
  virtual void run_task() = 0;
  // Tasks of one kind that run one after another form a run (see at_run_end); null is a
  // kind of its own every time.
  virtual const void* kind() const { return nullptr; }
};

// The window that is woken, with the payload-free message its procedure answers by
// calling run_ui_tasks (an HWND). Called on the UI thread, which it thereby names; tasks
// queued before it wait for it.
void set_ui_wake(void* hwnd, unsigned message);
// The window is going away: no wake is sent to it any more.
void forget_ui_wake(void* hwnd);

// Any thread. False once shutdown has begun: the task is dropped.
bool post_ui_task(std::unique_ptr<ui_task> task);

// Shutdown: queued tasks are dropped and later ones refused.
void stop_ui_tasks();
bool ui_tasks_stopped();

// UI thread, on a wake: runs queued tasks in posting order, a batch at a time, so window
// messages keep their turn during a flood.
void run_ui_tasks();

// UI thread, for every message any loop of it takes: a wake the system refused (its
// message queue was full) is sent again, once there is room.
void resend_refused_wake();

// UI thread: `fn` runs once when the current run of tasks ends, before anything else gets
// its turn (a task of another kind, a window message, a nested message loop); at once when
// no run is under way. For work that a run of like tasks hands over together.
void at_run_end(void (*fn)());

}  // namespace vorlix::platform
