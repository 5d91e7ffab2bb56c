#include "windows/ops/window_moves_win.h"

#include "windows/ops/menu_bar_rebuild.h"
#include "windows/ops/placement.h"
#include "windows/ops/window_op_state.h"
#include "windows/state/screens_win.h"
#include "windows/state/window_reports_win.h"
#include "windows/window_registry.h"

namespace vorlix::windows {

namespace {

struct saved_frame {
  LONG_PTR style = 0;
  LONG_PTR ex_style = 0;
  WINDOWPLACEMENT placement{};
  RECT client{};
};
// Current only while op_state().fullscreen is true; each entry into full screen overwrites it.
saved_frame before_fullscreen;  // UI thread

constexpr UINT move_flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

void apply(HWND hwnd, const move_plan& plan) {
  // Crossing to a monitor with another scale can make the window rescale, so the second call sets
  // the final position once that has happened.
  if (plan.pre_move) SetWindowPos(hwnd, nullptr, plan.pre_move->x, plan.pre_move->y, 0, 0, move_flags);
  SetWindowPos(hwnd, nullptr, plan.target.x, plan.target.y, 0, 0, move_flags);
}

std::optional<device_rect> work_area_of(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // A null monitor is the normal answer for a window that lies off every screen.
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
  return rect_of(info.rcWork);
}

}  // namespace

void set_fullscreen(bool on) {
  window_state& st = window_registry().main;
  HWND hwnd = st.hwnd;
  if (!hwnd || on == st.fullscreen) return;
  if (on) {
    before_fullscreen.style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    before_fullscreen.ex_style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    before_fullscreen.placement.length = sizeof(WINDOWPLACEMENT);
    GetWindowPlacement(hwnd, &before_fullscreen.placement);
    GetClientRect(hwnd, &before_fullscreen.client);
    SetWindowLongPtrW(hwnd, GWL_STYLE,
                      (before_fullscreen.style & ~static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) |
                          WS_POPUP);
    // The bar goes with the caption; full screen already, so taking it off resizes nothing.
    st.fullscreen = true;
    rebuild_menu_bar(hwnd);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& m = info.rcMonitor;
    SetWindowPos(hwnd, nullptr, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  } else {
    SetWindowLongPtrW(hwnd, GWL_STYLE, before_fullscreen.style);
    // Full screen never touches the extended style; only click-through, chosen meanwhile,
    // can have changed it, and that choice stands.
    constexpr LONG_PTR click_through_bits = WS_EX_LAYERED | WS_EX_TRANSPARENT;
    const LONG_PTR now = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, (before_fullscreen.ex_style & ~click_through_bits) | (now & click_through_bits));
    // The bar the window should have (it may have changed meanwhile) comes back while still
    // full screen, unsized; the saved placement then gives the window its place, and the
    // page its earlier size even when a bar came or went meanwhile.
    rebuild_menu_bar(hwnd);
    SetWindowPlacement(hwnd, &before_fullscreen.placement);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    if (!IsZoomed(hwnd) && !IsIconic(hwnd)) {
      set_client_size(hwnd, before_fullscreen.client.right, before_fullscreen.client.bottom);
    }
  }
  st.fullscreen = on;
  send_window_state(hwnd, -1);
}

bool is_fullscreen(HWND hwnd) { return hwnd && hwnd == window_registry().main.hwnd && window_registry().main.fullscreen; }

void bring_window_on_screen(HWND hwnd) {
  RECT r{};
  // Maximized and minimized windows are left alone, since their current rectangle is not the one
  // they restore to.
  if (!hwnd || IsZoomed(hwnd) || IsIconic(hwnd) || !GetWindowRect(hwnd, &r)) return;
  // The first lookup is empty when the window touches no monitor; the second falls back to the
  // closest one.
  auto on_monitor = work_area_of(MonitorFromRect(&r, MONITOR_DEFAULTTONULL));
  auto nearest = work_area_of(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST));
  if (!nearest) return;
  if (auto p = plan_bring_on_screen(rect_of(r), on_monitor, *nearest)) {
    SetWindowPos(hwnd, nullptr, p->x, p->y, 0, 0, move_flags);
  }
}

void center_on_screen(HWND hwnd, int index) {
  screen_list screens = current_screens();
  RECT r{};
  if (index < 0 || static_cast<std::size_t>(index) >= screens.size() || !GetWindowRect(hwnd, &r)) return;
  window_box box = centered_box(screens[static_cast<std::size_t>(index)].work_rect, rect_of(r));
  // No SWP_NOSIZE here, since centered_box may have shrunk the window.
  SetWindowPos(hwnd, nullptr, box.x, box.y, box.width, box.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void style_toggle(HWND hwnd, LONG_PTR bits, bool on) {
  // Leaving full screen restores the saved style: a change asked for meanwhile goes into it.
  if (is_fullscreen(hwnd)) {
    LONG_PTR& saved = before_fullscreen.style;
    saved = on ? (saved | bits) : (saved & ~bits);
  }
  programmatic_resize_scope programmatic;
  RECT before{};
  GetClientRect(hwnd, &before);
  LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  SetWindowLongPtrW(hwnd, GWL_STYLE, on ? (style | bits) : (style & ~bits));
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  RECT after{}, outer{};
  GetClientRect(hwnd, &after);
  if (after.right == before.right && after.bottom == before.bottom) return;
  if (!GetWindowRect(hwnd, &outer)) return;
  // Adding or removing a frame never changes the page size.
  outer_size size = outer_for_client_size(rect_of(outer), after.right - after.left, after.bottom - after.top,
                                          before.right - before.left, before.bottom - before.top);
  SetWindowPos(hwnd, nullptr, 0, 0, size.width, size.height, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE);
}

void move_to_logical_point(HWND hwnd, int x, int y) {
  RECT r{};
  if (!GetWindowRect(hwnd, &r)) return;
  if (auto plan = plan_logical_move(current_screens(), rect_of(r), window_scale(hwnd), x, y)) apply(hwnd, *plan);
}

void move_relative_to_screen(HWND hwnd, int index, double x, double y, std::string_view unit) {
  RECT r{};
  if (!GetWindowRect(hwnd, &r)) return;
  // A bad screen index gives no plan, and the window stays where it is.
  if (auto plan = plan_screen_move(current_screens(), rect_of(r), window_scale(hwnd), index, x, y, unit)) {
    apply(hwnd, *plan);
  }
}

}  // namespace vorlix::windows
