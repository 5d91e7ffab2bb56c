// Finding the top-level windows another process shows, by their window class.
#pragma once
#include <windows.h>

namespace vorlix::testing {

// The process's first top-level window of the class; with visible_only, hidden ones (such
// as menu windows kept for reuse) do not count.
inline HWND top_window_of(DWORD pid, const wchar_t* cls, bool visible_only = false) {
  struct search {
    DWORD pid;
    const wchar_t* cls;
    bool visible_only;
    HWND found;
  } s{pid, cls, visible_only, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        wchar_t name[64] = {};
        if (owner != s->pid || (s->visible_only && !IsWindowVisible(hwnd)) || !GetClassNameW(hwnd, name, 64) ||
            lstrcmpW(name, s->cls) != 0)
          return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Whether the process shows a popup menu (the system's menu window class).
inline bool menu_open_in(DWORD pid) { return top_window_of(pid, L"#32768", true) != nullptr; }

}  // namespace vorlix::testing
