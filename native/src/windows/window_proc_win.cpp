// The one procedure of every top-level window: the main window (through the host
// subclass, over the engine's own procedure), the hidden host window of headless mode and
// every secondary window. Each message is handled here once; what differs is the state's rows.
#include "engine/title_bar_theme.h"
#include "platform/debug_log.h"
#include "platform/dpi.h"
#include "platform/hresult_check.h"
#include "platform/message_ids.h"
#include "windows/hooks.h"
#include "windows/secondary_window.h"
#include "windows/window_procs.h"
#include "windows/window_registry.h"
#include "windows/window_rules.h"

namespace vorlix::windows {

namespace {

bool any_secondary_visible() {
  for (const auto& [id, state] : window_registry().secondary) {
    if (state && state->hwnd && IsWindowVisible(state->hwnd)) return true;
  }
  return false;
}

void focus_page(const window_state& state) {
  if (state.controller)
    platform::hr_ok(state.controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), "MoveFocus");
}

void show_deferred_main_window(HWND host) {
  KillTimer(host, platform::deferred_show_timer);
  auto& main = window_registry().main;
  if (!main.deferred_show_pending || !main.hwnd) return;
  main.deferred_show_pending = false;
  ShowWindow(main.hwnd, SW_SHOW);
  SetForegroundWindow(main.hwnd);
}

}  // namespace

void window_state::attach(HWND h) {
  hwnd = h;
  dpi = platform::dpi_of(h);
}

LRESULT window_state::on_message(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  auto pass_on = [&] { return CallWindowProcW(next_proc ? next_proc : &DefWindowProcW, window, msg, wp, lp); };
  const bool main = is_main();
  const bool own = window == hwnd;  // false only for the hidden host window, which has main's state
  // A secondary window's teardown runs whatever its hooks do.
  LRESULT hooked = 0;
  if ((main || msg != WM_DESTROY) &&
      run_message_hooks(main ? scope::host : scope::secondary, window, msg, wp, lp, hooked))
    return hooked;

  switch (msg) {
    case WM_CLOSE:
      if (main) {
        // The hidden host window of headless mode cannot be closed this way.
        switch (close_decision(headless, hide_on_close, accessory, something_keeps_running(),
                               any_secondary_visible())) {
          case close_action::ignore:
            return 0;
          case close_action::hide:
            ShowWindow(window, SW_HIDE);
            return 0;
          case close_action::pass_on:
            break;
        }
      }
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      if (main) return pass_on();
      tear_down_secondary(window);  // this state is gone with it
      return 0;
    case WM_SIZE:
      // The engine sizes the main window's controller (it sits in the engine's widget).
      if (!main && controller) {
        RECT r{};
        GetClientRect(window, &r);
        platform::hr_ok(controller->put_Bounds(r), "put_Bounds");
      }
      return pass_on();
    case WM_SETFOCUS:
      focus_page(*this);
      return pass_on();
    case WM_ACTIVATE:
      // The main window hands the focus to its page itself; a secondary one through
      // WM_SETFOCUS after the default handling.
      if (!main || !own) return pass_on();
      if (LOWORD(wp) != WA_INACTIVE) focus_page(*this);
      return 0;
    case WM_GETMINMAXINFO: {
      LRESULT result = pass_on();
      apply_minimum_size(window, lp, min_width, min_height);
      return result;
    }
    case WM_NCCALCSIZE: {
      if (!wp) return pass_on();
      if (!main) return frameless ? 0 : pass_on();  // frameless: the client area covers the whole window
      if (!(frameless || square_corners)) return pass_on();
      auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lp);
      LONG top = params->rgrc[0].top;
      LRESULT result = pass_on();
      // The main window keeps its side and bottom borders for resizing; the caption goes.
      params->rgrc[0].top = top;
      if (IsZoomed(window)) params->rgrc[0].top += GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
      return result;
    }
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_MINIMIZE && main && own && off_taskbar) {
        ShowWindow(window, SW_HIDE);
        return 0;
      }
      return pass_on();
    case WM_TIMER:
      if (main && wp == platform::deferred_show_timer) {
        show_deferred_main_window(window);
        return 0;
      }
      return pass_on();
    case WM_DPICHANGED:
      if (!own) return pass_on();
      rescale_for_dpi(window, wp, reinterpret_cast<const RECT*>(lp), dpi);
      return 0;
    case WM_SETTINGCHANGE:
      if (!main || !own) return pass_on();
      if (lp && lstrcmpW(reinterpret_cast<LPCWSTR>(lp), L"ImmersiveColorSet") == 0) engine::apply_title_bar_theme(window);
      return 0;
    default:
      return pass_on();
  }
}

}  // namespace vorlix::windows
