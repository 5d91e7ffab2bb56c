// The hidden top-level window the stand-in tests give a web view as its parent.
#pragma once

#include <windows.h>

namespace vorlix::testing {

inline HWND hidden_host_window(const wchar_t* class_name, WNDPROC proc = DefWindowProcW) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = class_name;
  RegisterClassW(&wc);
  return CreateWindowExW(0, wc.lpszClassName, L"host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

}  // namespace vorlix::testing
