#include "loop.h"

#include <map>
#include <memory>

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
thread_local HWND this_thread_window = nullptr;
thread_local std::map<UINT_PTR, task> timers;
thread_local UINT_PTR next_timer = 1;

LRESULT CALLBACK proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == run_task && lp) {
    std::unique_ptr<task> t(reinterpret_cast<task*>(lp));
    (*t)();
    return 0;
  }
  if (msg == WM_TIMER) {
    KillTimer(w, wp);
    auto it = timers.find(wp);
    if (it == timers.end()) return 0;
    task t = std::move(it->second);
    timers.erase(it);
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

}  // namespace

HWND current() {
  if (this_thread_window) return this_thread_window;
  static const wchar_t* cls = L"VorlixStandinLoop";
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = self_module();
  wc.lpszClassName = cls;
  RegisterClassW(&wc);
  this_thread_window = CreateWindowExW(0, cls, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  return this_thread_window;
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
  UINT_PTR id = next_timer++;
  timers.emplace(id, std::move(t));
  SetTimer(w, id, ms, nullptr);
}

}  // namespace vorlix::standin::loop
