#include "windows/host_subclass_win.h"

#include "core/launch_config.h"
#include "wire/ui_queue.h"

namespace vorlix::windows {

namespace {

HWND host = nullptr;
WNDPROC previous = nullptr;

LRESULT pass_on(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return CallWindowProcW(previous, hwnd, msg, wp, lp); }

LRESULT CALLBACK subclass_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      // The hidden host window of headless mode cannot be closed this way.
      if (core::config().headless) return 0;
      return pass_on(hwnd, msg, wp, lp);
    case wire::host_closure_message: {
      auto fn = reinterpret_cast<wire::host_closure_fn>(wp);
      if (fn) fn(wire::ui_engine(), reinterpret_cast<void*>(lp));
      return 0;
    }
    default:
      return pass_on(hwnd, msg, wp, lp);
  }
}

}  // namespace

HWND host_window() { return host; }

void install_host_subclass(HWND hwnd) {
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclass_proc)));
  host = hwnd;
}

}  // namespace vorlix::windows
