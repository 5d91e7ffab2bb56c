#include "windows/host_subclass_win.h"

#include "platform/dpi.h"
#include "platform/message_ids.h"
#include "windows/window_registry.h"
#include "wire/ui_queue.h"

namespace vorlix::windows {

namespace {

HWND host = nullptr;

LRESULT CALLBACK subclass_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // A wake carries nothing: whoever posted it, the launcher only drains its own queue.
  if (msg == platform::host_wake_message) {
    wire::run_ui_closures();
    return 0;
  }
  return window_registry().main.on_message(hwnd, msg, wp, lp);
}

}  // namespace

HWND host_window() { return host; }

void install_host_subclass(HWND hwnd) {
  window_state& main = window_registry().main;
  main.dpi = platform::dpi_of(hwnd);
  main.next_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclass_proc)));
  host = hwnd;
}

}  // namespace vorlix::windows
