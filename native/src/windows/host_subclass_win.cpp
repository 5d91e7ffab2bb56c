/*
 * Puts the launcher's procedure in front of the host window's own one. A message is tried as a
 * queue wake, then offered to the feature hooks, then handled by the switch, and what remains goes
 * to the previous procedure. Main-window state lives in the window registry; this code keeps just
 * the window and its earlier procedure.
 */
#include "windows/host_subclass_win.h"

#include "platform/message_ids.h"
#include "windows/hooks.h"
#include "windows/window_procs.h"
#include "windows/window_registry.h"
#include "windows/window_rules.h"
#include "wire/ui_queue.h"

namespace vorlix::windows {

namespace {

HWND host = nullptr;
WNDPROC previous = nullptr;

// Goes through CallWindowProcW, as Windows requires for a procedure obtained from
// SetWindowLongPtrW.
LRESULT pass_on(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return CallWindowProcW(previous, hwnd, msg, wp, lp); }

bool any_secondary_visible() {
  for (const auto& [id, rec] : window_registry()) {
    if (rec && rec->hwnd && IsWindowVisible(rec->hwnd)) return true;
  }
  return false;
}

// close_decision weighs the window's flags, the keep-running hooks and visible secondary windows;
// only pass_on lets the close reach the original procedure.
LRESULT on_close(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const auto& m = main_window();
  // The hidden host window of headless mode cannot be closed this way.
  switch (close_decision(m.headless, m.hide_on_close, m.accessory, something_keeps_running(),
                         any_secondary_visible())) {
    case close_action::ignore:
      return 0;
    case close_action::hide:
      ShowWindow(hwnd, SW_HIDE);
      return 0;
    case close_action::pass_on:
      break;
  }
  return pass_on(hwnd, msg, wp, lp);
}

LRESULT on_nc_calc_size(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const auto& m = main_window();
  // Only with a non-zero wp does lp point to NCCALCSIZE_PARAMS.
  if (!wp || !(m.frameless || m.square_corners)) return pass_on(hwnd, msg, wp, lp);
  auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lp);
  // rgrc[0] holds the window rectangle going in and the client rectangle coming out, so the top is
  // saved before the call. If 100 comes back as 131, restoring 100 gives the caption's 31 pixels
  // to the client area.
  LONG top = params->rgrc[0].top;
  LRESULT result = pass_on(hwnd, msg, wp, lp);
  // Side and bottom borders stay for resizing; the caption goes.
  params->rgrc[0].top = top;
  // A maximized window reaches past the screen edge by its frame: with a frame of 4 and padding of
  // 4, a top of -8 becomes 0.
  if (IsZoomed(hwnd)) params->rgrc[0].top += GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
  return result;
}

void show_deferred_main_window(HWND hwnd) {
  // Stopped first because the timer repeats; the pending flag then makes sure the window is shown
  // only once.
  KillTimer(hwnd, platform::deferred_show_timer);
  auto& m = main_window();
  if (!m.deferred_show_pending || !m.hwnd) return;
  m.deferred_show_pending = false;
  ShowWindow(m.hwnd, SW_SHOW);
  SetForegroundWindow(m.hwnd);
}

LRESULT CALLBACK subclass_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // A wake carries nothing: whoever posted it, the launcher only drains its own queue.
  if (msg == platform::host_wake_message) {
    wire::run_ui_closures();
    return 0;
  }
  LRESULT hooked = 0;
  // Hooks come before the switch, so a feature that consumes a message also suppresses the
  // handling below.
  if (run_message_hooks(scope::host, hwnd, msg, wp, lp, hooked)) return hooked;
  switch (msg) {
    case WM_SETFOCUS:
      // Hands keyboard focus on to the web content, once a controller exists.
      if (auto& controller = main_window().controller) {
        controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      }
      return pass_on(hwnd, msg, wp, lp);
    case WM_CLOSE:
      return on_close(hwnd, msg, wp, lp);
    case WM_GETMINMAXINFO: {
      // The original procedure fills in the limits first; the launcher's minimum is then applied
      // on top and not overwritten.
      LRESULT result = pass_on(hwnd, msg, wp, lp);
      apply_minimum_size(hwnd, lp, main_window().min_width, main_window().min_height);
      return result;
    }
    case WM_NCCALCSIZE:
      return on_nc_calc_size(hwnd, msg, wp, lp);
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of wp itself, so they are masked off: 0xF022 still counts
      // as SC_MINIMIZE (0xF020). Without a taskbar button the window is hidden instead of
      // minimized.
      if ((wp & 0xFFF0) == SC_MINIMIZE && hwnd == main_window().hwnd && main_window().off_taskbar) {
        ShowWindow(hwnd, SW_HIDE);
        return 0;
      }
      return pass_on(hwnd, msg, wp, lp);
    case WM_TIMER:
      if (wp == platform::deferred_show_timer) {
        show_deferred_main_window(hwnd);
        return 0;
      }
      return pass_on(hwnd, msg, wp, lp);
    case WM_DPICHANGED:
      // The default handling is passed as a callable, so rescale_for_dpi controls when it runs.
      return rescale_for_dpi(hwnd, wp, true, [&] { return pass_on(hwnd, msg, wp, lp); });
    case WM_GETDPISCALEDSIZE:
      // This message comes before WM_DPICHANGED, while the window still has its old DPI.
      remember_dpi(hwnd);
      return pass_on(hwnd, msg, wp, lp);
    default:
      return pass_on(hwnd, msg, wp, lp);
  }
}

}  // namespace

HWND host_window() { return host; }

// Call once, on the window's own thread. A second call for the same window would store
// subclass_proc as `previous`, and pass_on would then call itself without end.
void install_host_subclass(HWND hwnd) {
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclass_proc)));
  host = hwnd;
}

}  // namespace vorlix::windows
