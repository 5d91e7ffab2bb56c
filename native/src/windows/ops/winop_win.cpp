#include <windows.h>

#include <cmath>

#include "windows/ops/placement.h"
#include "platform/hresult_check.h"
#include "windows/ops/window_moves_win.h"
#include "windows/ops/window_op_state.h"
#include "windows/ops/winop_parse.h"
#include "windows/ops/winop_win.h"
#include "windows/state/screens_win.h"
#include "windows/taskbar_presence.h"
#include "windows/window_registry.h"

namespace vorlix::windows {

namespace {

// With these flags SetWindowPos ignores the zero position and size passed beside them, so the
// window keeps its rectangle.
constexpr UINT stack_flags = SWP_NOMOVE | SWP_NOSIZE;

bool headless_mode() { return window_registry().main.headless; }

void show(HWND hwnd, bool is_main, bool activate) {
  if (is_main) window_registry().main.deferred_show_pending = false;
  if (IsIconic(hwnd)) {
    if (!activate) {
      ShowWindow(hwnd, SW_SHOWNOACTIVATE);
      ShowWindow(hwnd, SW_SHOWNA);
      return;
    }
    ShowWindow(hwnd, SW_RESTORE);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    return;
  }
  if (!activate) {
    ShowWindow(hwnd, SW_SHOWNA);
    return;
  }
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
}

void toggle_maximized(HWND hwnd) { ShowWindow(hwnd, IsZoomed(hwnd) ? SW_RESTORE : SW_SHOWMAXIMIZED); }

// Half of the space left over goes on each side: in a work area from 0 to 1920 a window 800 wide
// lands at x = 560. A window 2000 wide gets x = -40 and overhangs both sides equally.
void center_on_nearest_work_area(HWND hwnd) {
  RECT r{};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // The nearest monitor is asked for, so a window lying outside all screens still gets a work area
  // to be centered in.
  if (!GetWindowRect(hwnd, &r) || !GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info)) return;
  const RECT& w = info.rcWork;
  const long long x = w.left + ((static_cast<long long>(w.right) - w.left) - (r.right - r.left)) / 2;
  const long long y = w.top + ((static_cast<long long>(w.bottom) - w.top) - (r.bottom - r.top)) / 2;
  SetWindowPos(hwnd, nullptr, static_cast<int>(x), static_cast<int>(y), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void set_click_through(HWND hwnd, bool on) {
  LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  if (on) {
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ex | WS_EX_LAYERED | WS_EX_TRANSPARENT);
    SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
  } else {
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_TRANSPARENT));  // stays layered
  }
  window_registry().main.click_through = on;
}

void set_level(HWND hwnd, bool is_main, const std::string& level) {
  std::string stored = level;
  if (level == "floating" || level == "overlay") {
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, stack_flags);
  } else if (level == "desktop") {
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, stack_flags);
    SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, stack_flags);
  } else {
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, stack_flags);
    stored = "normal";
  }
  if (is_main) window_registry().main.level = stored;
}

void set_pixel_size(HWND hwnd, int w, int h) {
  RECT outer{}, client{};
  if (!GetWindowRect(hwnd, &outer) || !GetClientRect(hwnd, &client)) return;
  outer_size size = outer_for_client_size(rect_of(outer), client.right - client.left,
                                          client.bottom - client.top, w, h);
  programmatic_resize_scope programmatic;
  SetWindowPos(hwnd, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER);
}

// An index that names no screen leaves the window as it is, full screen or not.
void full_screen_on(HWND hwnd, bool is_main, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= current_screens().size()) return;
  if (is_main) {
    // Full screen is left before the move, so the window is centered in its windowed form and
    // enters full screen again from the chosen screen.
    set_fullscreen(false);
    center_on_screen(hwnd, index);
    set_fullscreen(true);
    return;
  }
  // Windows other than the main one are maximized instead. Restoring first lets the move act on
  // the normal rectangle, and maximizing then fills the monitor the window has reached.
  if (IsZoomed(hwnd)) ShowWindow(hwnd, SW_RESTORE);
  center_on_screen(hwnd, index);
  ShowWindow(hwnd, SW_SHOWMAXIMIZED);
}

ICoreWebView2Controller* controller_of(const std::string& id) {
  window_state* state = find_window(id);
  return state ? state->controller.Get() : nullptr;
}

void run_headless(const std::string& id, const std::string& text) {
  if (!headless_mode() || !is_main_id(id)) return;
  auto& hidden = op_state().headless_hidden;
  switch (parse_headless_winop(text)) {
    case headless_op::hide:
      for (const auto& [wid, rec] : window_registry().secondary) {
        if (!rec || !rec->hwnd || !IsWindowVisible(rec->hwnd)) continue;
        hidden.push_back(wid);
        ShowWindow(rec->hwnd, SW_HIDE);
      }
      break;
    case headless_op::show:
    case headless_op::show_quiet: {
      const bool quiet = parse_headless_winop(text) == headless_op::show_quiet;
      HWND last = nullptr;
      for (const auto& wid : hidden) {
        window_state* rec = find_secondary(wid);
        if (!rec || !rec->hwnd) continue;
        ShowWindow(rec->hwnd, quiet ? SW_SHOWNA : SW_SHOW);
        last = rec->hwnd;
      }
      if (!quiet && last) SetForegroundWindow(last);
      hidden.clear();
      break;
    }
    case headless_op::rescue_on:
    case headless_op::rescue_off:
      op_state().rescue_on_display_change = parse_headless_winop(text) == headless_op::rescue_on;
      break;
    case headless_op::none:
      break;
  }
}

}  // namespace

void run_winop(const std::string& id, const std::string& text) {
  if (winop g = parse_geom(text); g.kind == winop_kind::geom) {
    op_state().geometry_reports = g.on;
    return;
  }
  HWND hwnd = resolve_window(id);
  if (!hwnd) {
    run_headless(id, text);
    return;
  }
  const bool is_main = hwnd == window_registry().main.hwnd;
  const winop op = parse_winop(text, is_main);
  switch (op.kind) {
    case winop_kind::none:
    case winop_kind::geom:
      break;
    case winop_kind::hide:
      ShowWindow(hwnd, SW_HIDE);
      break;
    case winop_kind::show:
      show(hwnd, is_main, op.on);
      break;
    case winop_kind::center:
      center_on_nearest_work_area(hwnd);
      break;
    case winop_kind::minimize:
      ShowWindow(hwnd, is_main && window_registry().main.off_taskbar ? SW_HIDE : SW_MINIMIZE);
      break;
    case winop_kind::restore:
      ShowWindow(hwnd, SW_RESTORE);
      break;
    case winop_kind::zoom:
    case winop_kind::maximize_toggle:
      toggle_maximized(hwnd);
      break;
    case winop_kind::minsize:
      if (window_state* state = state_of(hwnd)) {
        state->min_width = op.a;
        state->min_height = op.b;
      }
      break;
    case winop_kind::zoomfactor:
      if (ICoreWebView2Controller* c = controller_of(id); c && op.factor > 0 && std::isfinite(op.factor)) {
        platform::hr_ok(c->put_ZoomFactor(op.factor), "put_ZoomFactor");
      }
      break;
    case winop_kind::fullscreen_toggle:
      set_fullscreen(!window_registry().main.fullscreen);
      break;
    case winop_kind::fullscreen_set:
      set_fullscreen(op.on);
      break;
    case winop_kind::ontop:
      SetWindowPos(hwnd, op.on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, stack_flags);
      break;
    case winop_kind::resizable:
      style_toggle(hwnd, WS_THICKFRAME | WS_MAXIMIZEBOX, op.on);
      break;
    case winop_kind::clickthrough:
      set_click_through(hwnd, op.on);
      break;
    case winop_kind::level:
      set_level(hwnd, is_main, op.word);
      break;
    case winop_kind::pos:
      move_to_logical_point(hwnd, op.a, op.b);
      break;
    case winop_kind::spos:
      move_relative_to_screen(hwnd, op.screen, op.x, op.y, op.word);
      break;
    case winop_kind::pxsize:
      set_pixel_size(hwnd, op.a, op.b);
      break;
    case winop_kind::fsscreen:
      full_screen_on(hwnd, is_main, op.screen);
      break;
    case winop_kind::onscreen:
      bring_window_on_screen(hwnd);
      break;
    case winop_kind::rescue:
      op_state().rescue_on_display_change = op.on;
      break;
    case winop_kind::hideonclose:
      window_registry().main.hide_on_close = op.on;
      break;
    case winop_kind::presence:
      set_taskbar_presence(op.on);
      break;
  }
}

}  // namespace vorlix::windows
