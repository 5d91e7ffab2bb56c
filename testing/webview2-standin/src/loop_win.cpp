#include "loop.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "com_base.h"

namespace vorlix::standin {

std::string utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::string utf8(LPCWSTR w) { return w ? utf8(std::wstring(w)) : std::string(); }

std::wstring wide(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

}  // namespace vorlix::standin

namespace vorlix::standin::loop {

namespace {

constexpr UINT run_task = WM_APP + 0x57;
const wchar_t* const loop_class = L"VorlixStandinLoop";

// One thread's window and the tasks posted to it. A wake (run_task, wparam n) lets the
// window run the next n tasks in order; it carries no pointer, so a message posted from
// elsewhere can at most run a queued task early, in its turn.
struct loop_window {
  DWORD thread;
  HWND window;
  std::deque<task> tasks;
  int running = 0;           // tasks on this thread's stack: a handler is running
  std::size_t deferred = 0;  // wakes that came in while one ran, owed once it returns
};

// Every thread's window and the pending timers. No thread_local: the DLL's TLS callback
// runs before DllMain at the unload and may have let go of the unloading thread's
// thread-locals already. Never destroyed (the DLL's static destructors run after the
// unload has used it).
struct loop_state {
  std::mutex lock;
  std::vector<std::unique_ptr<loop_window>> windows;
  std::map<UINT_PTR, std::pair<HWND, task>> timers;
  UINT_PTR next_timer = 1;
  std::map<DWORD, std::vector<std::pair<HWND, task>>> held;  // poster thread → tasks held back
};
loop_state& state() {
  static auto* s = new loop_state();
  return *s;
}

loop_window* find(loop_state& s, HWND w) {
  for (auto& e : s.windows)
    if (e->window == w) return e.get();
  return nullptr;
}

bool held_notice_written = false;

// A wake that comes while a task runs (its handler pumps a nested loop: a message box, a
// dialog, a menu, a wait) is owed, not run: the runtime never delivers an event or a
// completion to a thread while one of its handlers is on the stack.
void owe(loop_window* e, std::size_t n) {
  e->deferred += n;
  if (held_notice_written) return;
  held_notice_written = true;
  const char text[] = "standin: a handler is running a nested message loop; deliveries wait until it returns\n";
  DWORD ignored = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, sizeof text - 1, &ignored, nullptr);
  OutputDebugStringA(text);
}

// Runs t as a delivery of e's thread; then pays the wakes owed meanwhile.
void run_delivery(loop_state& s, HWND w, task& t) {
  loop_window* e;
  {
    std::lock_guard guard(s.lock);
    e = find(s, w);
    if (e) ++e->running;
  }
  t();
  if (!e) return;
  std::lock_guard guard(s.lock);
  if (--e->running == 0 && e->deferred) {
    if (PostMessageW(w, run_task, e->deferred, 0)) e->deferred = 0;
  }
}

LRESULT CALLBACK proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == run_task) {
    // One at a time from the front, so the order holds however the wakes come.
    loop_state& s = state();
    for (WPARAM i = 0; i < wp; ++i) {
      task t;
      {
        std::lock_guard guard(s.lock);
        loop_window* e = find(s, w);
        if (!e || e->tasks.empty()) break;
        if (e->running) {
          owe(e, wp - i);
          return 0;
        }
        t = std::move(e->tasks.front());
        e->tasks.pop_front();
      }
      run_delivery(s, w, t);
    }
    return 0;
  }
  if (msg == WM_TIMER) {
    KillTimer(w, wp);
    task t;
    {
      loop_state& s = state();
      std::lock_guard guard(s.lock);
      auto it = s.timers.find(wp);
      if (it == s.timers.end()) return 0;
      t = std::move(it->second.second);
      s.timers.erase(it);
      if (loop_window* e = find(s, w); e && e->running) {
        e->tasks.push_back(std::move(t));
        owe(e, 1);
        return 0;
      }
    }
    run_delivery(state(), w, t);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

HINSTANCE self_module() {
  HMODULE m = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&proc), &m);
  return m;
}

loop_window* window_of_this_thread(loop_state& s) {
  DWORD me = GetCurrentThreadId();
  for (auto& e : s.windows)
    if (e->thread == me) return e.get();
  return nullptr;
}

// Queues the tasks for w behind one wake; under the state's lock, so tasks and wakes keep
// one order. False (and the tasks left in `tasks`) when w is no loop window or is gone.
bool queue_locked(loop_state& s, HWND w, std::vector<task>& tasks) {
  loop_window* e = find(s, w);
  if (!e) return false;
  if (!PostMessageW(w, run_task, tasks.size(), 0)) return false;
  for (auto& t : tasks) e->tasks.push_back(std::move(t));
  tasks.clear();
  return true;
}

}  // namespace

HWND current() {
  loop_state& s = state();
  std::lock_guard guard(s.lock);
  if (loop_window* e = window_of_this_thread(s)) return e->window;
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = self_module();
  wc.lpszClassName = loop_class;
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, loop_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  if (w) s.windows.push_back(std::make_unique<loop_window>(loop_window{GetCurrentThreadId(), w, {}}));
  return w;
}

bool post_to(HWND w, task t) {
  std::vector<task> one;
  one.push_back(std::move(t));
  bool posted;
  {
    loop_state& s = state();
    std::lock_guard guard(s.lock);
    posted = queue_locked(s, w, one);
  }
  return posted;  // a task not posted is released here, outside the lock
}

void hold_for(HWND w, task t) {
  loop_state& s = state();
  std::lock_guard guard(s.lock);
  s.held[GetCurrentThreadId()].emplace_back(w, std::move(t));
}

void send_held() {
  loop_state& s = state();
  std::vector<std::pair<HWND, task>> held;
  std::vector<task> unsent;
  {
    std::lock_guard guard(s.lock);
    auto it = s.held.find(GetCurrentThreadId());
    if (it == s.held.end()) return;
    held.swap(it->second);
    s.held.erase(it);
    // Grouped by window, each group in the order it was held.
    std::vector<task> group;
    for (std::size_t i = 0; i < held.size(); ++i) {
      HWND w = held[i].first;
      if (!w) continue;
      for (std::size_t j = i; j < held.size(); ++j)
        if (held[j].first == w) {
          group.push_back(std::move(held[j].second));
          held[j].first = nullptr;
        }
      if (!queue_locked(s, w, group))
        for (auto& t : group) unsent.push_back(std::move(t));
      group.clear();
    }
  }
}

void post(task t) { post_to(current(), std::move(t)); }

bool handler_running() {
  loop_state& s = state();
  std::lock_guard guard(s.lock);
  loop_window* e = window_of_this_thread(s);
  return e && e->running > 0;
}

void deliver(task t) {
  HWND w = current();
  if (handler_running()) {
    post_to(w, std::move(t));
    return;
  }
  run_delivery(state(), w, t);
}

void post_after(UINT ms, task t) {
  HWND w = current();
  loop_state& s = state();
  UINT_PTR id;
  {
    std::lock_guard guard(s.lock);
    id = s.next_timer++;
    s.timers.emplace(id, std::make_pair(w, std::move(t)));
  }
  SetTimer(w, id, ms, nullptr);
}

void drop_pending() {
  loop_state& s = state();
  HWND w;
  std::vector<task> dropped;
  {
    std::lock_guard guard(s.lock);
    loop_window* e = window_of_this_thread(s);
    if (!e) return;
    w = e->window;
    for (auto it = s.timers.begin(); it != s.timers.end();) {
      if (it->second.first != w) {
        ++it;
        continue;
      }
      KillTimer(w, it->first);
      dropped.push_back(std::move(it->second.second));
      it = s.timers.erase(it);
    }
    for (auto& t : e->tasks) dropped.push_back(std::move(t));
    e->tasks.clear();
  }
  dropped.clear();  // outside the lock: what the tasks hold is released here
  MSG msg;
  while (PeekMessageW(&msg, w, run_task, run_task, PM_REMOVE | PM_NOYIELD)) {
  }
}

void release_windows() {
  loop_state& s = state();
  std::vector<std::unique_ptr<loop_window>> windows;
  {
    std::lock_guard guard(s.lock);
    windows.swap(s.windows);
  }
  for (auto& e : windows) {
    if (IsWindow(e->window)) {
      // Another thread's window cannot be destroyed from here; it stays, inert.
      SetWindowLongPtrW(e->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
      if (e->thread == GetCurrentThreadId()) DestroyWindow(e->window);
    }
    // Tasks queued since (by a thread that stopped at the unload) are never run nor
    // released: what they hold is not this thread's to let go of under the loader lock.
    (void)e.release();
  }
  UnregisterClassW(loop_class, self_module());
}

}  // namespace vorlix::standin::loop
