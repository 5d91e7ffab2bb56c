// Whether a process shows a popup menu: a visible window of the system's menu class that
// the process owns. Other processes' menus, and hidden menu windows kept for reuse, do not count.
#pragma once
#include <windows.h>

namespace vorlix::testing {

inline bool menu_open_in(DWORD pid) {
  struct search {
    DWORD pid;
    bool found;
  } s{pid, false};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<search*>(param);
        wchar_t cls[16] = {};
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == s->pid && IsWindowVisible(hwnd) && GetClassNameW(hwnd, cls, 16) &&
            lstrcmpW(cls, L"#32768") == 0) {
          s->found = true;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

}  // namespace vorlix::testing
