// Finding and pressing the dialogs another process shows, for the dialog tests.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "polling.h"
#include "process_windows.h"

namespace vorlix::testing {

// The first visible "#32770" top-level window of the process, waited for.
inline HWND wait_for_dialog(DWORD pid, DWORD timeout_ms = 10000) {
  HWND found = nullptr;
  holds_within([&] { return (found = top_window_of(pid, L"#32770", true)) != nullptr; }, timeout_ms);
  return found;
}

// WM_GETTEXT: GetWindowTextW does not ask a control of another process for its text.
inline std::wstring window_text(HWND hwnd) {
  wchar_t buf[512] = {};
  SendMessageW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buf));
  return buf;
}

// What a message box says: the text of its static controls together.
inline std::wstring static_texts(HWND box) {
  std::wstring shown;
  EnumChildWindows(
      box,
      [](HWND hwnd, LPARAM lp) -> BOOL {
        wchar_t c[32] = {};
        GetClassNameW(hwnd, c, 32);
        if (lstrcmpiW(c, L"Static") == 0 && IsWindowVisible(hwnd)) *reinterpret_cast<std::wstring*>(lp) += window_text(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  return shown;
}

inline RECT client_rect_in(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

inline void press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Every visible descendant of a class ("Edit", "ComboBox", ...), in z order.
inline std::vector<HWND> children_of_class(HWND parent, const wchar_t* cls) {
  struct search {
    const wchar_t* cls;
    std::vector<HWND> found;
  } s{cls, {}};
  EnumChildWindows(
      parent,
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<search*>(lp);
        wchar_t c[32] = {};
        GetClassNameW(hwnd, c, 32);
        if (lstrcmpiW(c, s->cls) == 0 && IsWindowVisible(hwnd)) s->found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

}  // namespace vorlix::testing
