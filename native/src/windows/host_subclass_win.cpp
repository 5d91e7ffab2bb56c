#include "windows/host_subclass_win.h"

#include "core/launch_config.h"
#include "windows/theme.h"
#include "windows/window_flags.h"
#include "windows/window_procs.h"
#include "windows/window_registry.h"
#include "windows/window_rules.h"
#include "windows/window_services.h"
#include "wire/link.h"
#include "wire/ui_queue.h"

namespace vorlix::windows {

namespace {

HWND host = nullptr;
WNDPROC previous = nullptr;

LRESULT pass_on(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return CallWindowProcW(previous, hwnd, msg, wp, lp); }

bool is_main(HWND hwnd) { return hwnd && hwnd == main_window().hwnd; }

bool any_secondary_visible() {
  for (const auto& [id, rec] : window_registry()) {
    if (rec && rec->hwnd && IsWindowVisible(rec->hwnd)) return true;
  }
  return false;
}

LRESULT on_close(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const auto& f = flags();
  // The hidden host window of headless mode cannot be closed this way.
  const bool headless = core::config().headless || f.headless;
  switch (close_decision(headless, f.hide_on_close, f.accessory, f.tray_present, any_secondary_visible())) {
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

void rescue_windows() {
  if (host && IsWindowVisible(host)) bring_on_screen(host);
  for (const auto& [id, rec] : window_registry()) {
    if (rec && rec->hwnd && IsWindowVisible(rec->hwnd)) bring_on_screen(rec->hwnd);
  }
}

LRESULT on_nc_calc_size(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const auto& f = flags();
  if (!wp || !(f.frameless || f.square_corners)) return pass_on(hwnd, msg, wp, lp);
  auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lp);
  LONG top = params->rgrc[0].top;
  LRESULT result = pass_on(hwnd, msg, wp, lp);
  // Side and bottom borders stay for resizing; the caption goes.
  params->rgrc[0].top = top;
  if (IsZoomed(hwnd)) params->rgrc[0].top += GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
  return result;
}

void show_deferred_main_window(HWND hwnd) {
  KillTimer(hwnd, deferred_show_timer);
  auto& f = flags();
  HWND main = main_window().hwnd;
  if (!f.deferred_show_pending || !main) return;
  f.deferred_show_pending = false;
  ShowWindow(main, SW_SHOW);
  SetForegroundWindow(main);
}

LRESULT on_timer(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (wp) {
    case screens_timer:
      KillTimer(hwnd, screens_timer);
      wire::send_line("SYS screens");
      return 0;
    case deferred_show_timer:
      show_deferred_main_window(hwnd);
      return 0;
    case clipboard_timer:
      check_clipboard();
      return 0;
    default:
      return pass_on(hwnd, msg, wp, lp);
  }
}

void on_power(WPARAM event) {
  bool suspend = event == PBT_APMSUSPEND;
  if (!suspend && event != PBT_APMRESUMESUSPEND && event != PBT_APMRESUMEAUTOMATIC) return;
  switch (power_transition(flags().sleeping, suspend)) {
    case power_report::sleep:
      wire::send_line("SYS sleep");
      break;
    case power_report::wake:
      wire::send_line("SYS wake");
      break;
    case power_report::none:
      break;
  }
}

LRESULT CALLBACK subclass_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (run_menu_command(hwnd, LOWORD(wp))) return 0;
      return pass_on(hwnd, msg, wp, lp);
    case WM_MOVE:
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
      if (is_main(hwnd)) move_size_step(hwnd, msg);
      return pass_on(hwnd, msg, wp, lp);
    case WM_SIZE:
      report_window_state(hwnd, -1);
      if (is_main(hwnd)) report_window_geometry(hwnd);
      return pass_on(hwnd, msg, wp, lp);
    case WM_ACTIVATE:
      report_window_state(hwnd, LOWORD(wp) != WA_INACTIVE ? 1 : 0);
      return pass_on(hwnd, msg, wp, lp);
    case WM_SETFOCUS:
      if (auto& controller = main_window().controller) {
        controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      }
      return pass_on(hwnd, msg, wp, lp);
    case WM_CLOSE:
      return on_close(hwnd, msg, wp, lp);
    case WM_SETTINGCHANGE:
      if (wp == SPI_SETWORKAREA) restart_screens_timer();
      report_theme_if_changed();
      return pass_on(hwnd, msg, wp, lp);
    case WM_GETMINMAXINFO: {
      LRESULT result = pass_on(hwnd, msg, wp, lp);
      apply_minimum_size(hwnd, lp, flags().main_min_width, flags().main_min_height);
      return result;
    }
    case WM_DISPLAYCHANGE:
      restart_screens_timer();
      if (flags().rescue_on_display_change) rescue_windows();
      return pass_on(hwnd, msg, wp, lp);
    case WM_NCCALCSIZE:
      return on_nc_calc_size(hwnd, msg, wp, lp);
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_MINIMIZE && is_main(hwnd) && flags().off_taskbar) {
        ShowWindow(hwnd, SW_HIDE);
        return 0;
      }
      return pass_on(hwnd, msg, wp, lp);
    case WM_TIMER:
      return on_timer(hwnd, msg, wp, lp);
    case WM_POWERBROADCAST:
      on_power(wp);
      return pass_on(hwnd, msg, wp, lp);
    case WM_DPICHANGED:
      return rescale_for_dpi(hwnd, wp, true, [&] { return pass_on(hwnd, msg, wp, lp); });
    case WM_GETDPISCALEDSIZE:
      remember_dpi(hwnd);
      return pass_on(hwnd, msg, wp, lp);
    case WM_HOTKEY:
      run_hotkey(wp);
      return 0;
    case tray_callback_message:
      run_tray_callback(lp);
      return 0;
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
