#include "loop.h"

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

// Every thread's window and the pending timers. No thread_local: the DLL's TLS callback
// runs before DllMain at the unload and may have let go of the unloading thread's
// thread-locals already. Never destroyed (the DLL's static destructors run after the
// unload has used it).
struct loop_state {
  std::mutex lock;
  std::vector<std::pair<DWORD, HWND>> windows;  // owner thread, window
  std::map<UINT_PTR, std::pair<HWND, task>> timers;
  UINT_PTR next_timer = 1;
};
loop_state& state() {
  static auto* s = new loop_state();
  return *s;
}

LRESULT CALLBACK proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == run_task && lp) {
    std::unique_ptr<task> t(reinterpret_cast<task*>(lp));
    (*t)();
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
    }
    t();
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

HWND window_of_this_thread(loop_state& s) {
  DWORD me = GetCurrentThreadId();
  for (auto& [thread, w] : s.windows)
    if (thread == me) return w;
  return nullptr;
}

}  // namespace

HWND current() {
  loop_state& s = state();
  std::lock_guard guard(s.lock);
  if (HWND w = window_of_this_thread(s)) return w;
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = self_module();
  wc.lpszClassName = loop_class;
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, loop_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  if (w) s.windows.emplace_back(GetCurrentThreadId(), w);
  return w;
}

bool post_to(HWND w, task t) {
  auto* p = new task(std::move(t));
  if (PostMessageW(w, run_task, 0, reinterpret_cast<LPARAM>(p))) return true;
  delete p;
  return false;
}

void post(task t) { post_to(current(), std::move(t)); }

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
    w = window_of_this_thread(s);
    if (!w) return;
    for (auto it = s.timers.begin(); it != s.timers.end();) {
      if (it->second.first != w) {
        ++it;
        continue;
      }
      KillTimer(w, it->first);
      dropped.push_back(std::move(it->second.second));
      it = s.timers.erase(it);
    }
  }
  dropped.clear();  // outside the lock: what the tasks hold is released here
  MSG msg;
  while (PeekMessageW(&msg, w, run_task, run_task, PM_REMOVE | PM_NOYIELD))
    delete reinterpret_cast<task*>(msg.lParam);
}

void release_windows() {
  loop_state& s = state();
  std::vector<std::pair<DWORD, HWND>> windows;
  {
    std::lock_guard guard(s.lock);
    windows.swap(s.windows);
  }
  for (auto& [thread, w] : windows) {
    if (!IsWindow(w)) continue;
    // Another thread's window cannot be destroyed from here; it stays, inert.
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    if (thread == GetCurrentThreadId()) DestroyWindow(w);
  }
  UnregisterClassW(loop_class, self_module());
}

}  // namespace vorlix::standin::loop
