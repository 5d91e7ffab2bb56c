// Window classes and the one way a window object finds itself: the pointer handed to
// CreateWindowExW is bound at WM_NCCREATE and unbound at WM_NCDESTROY, so no message
// reaches an object before it is bound or after its window is gone.
#pragma once
#include <windows.h>

namespace vorlix::platform {

// Registers a class of this module; an earlier registration of the same name is fine.
void register_window_class(const wchar_t* name, WNDPROC proc, HICON icon = nullptr, bool arrow_cursor = true);

// Messages stop reaching the window's object; the window lives on with the default handling.
inline void unbind_window(HWND hwnd) {
  if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
}

// Derived supplies `void attach(HWND)` (called at WM_NCCREATE) and
// `LRESULT on_message(HWND, UINT, WPARAM, LPARAM)`, and passes itself as the creation
// parameter of CreateWindowExW; window_proc is the class's procedure. A window created
// without an object, or whose object called unbind, gets the default procedure.
template <class Derived>
struct window_base {
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Derived* self = nullptr;
    if (msg == WM_NCCREATE) {
      self = static_cast<Derived*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      if (self) self->attach(hwnd);
      return DefWindowProcW(hwnd, msg, wp, lp);
    }
    self = reinterpret_cast<Derived*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
      unbind_window(hwnd);
      return DefWindowProcW(hwnd, msg, wp, lp);
    }
    return self->on_message(hwnd, msg, wp, lp);
  }
};

}  // namespace vorlix::platform
