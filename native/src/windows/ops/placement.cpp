/*
 * Works out window positions and sizes as plain arithmetic on rectangles and screens the caller
 * has already read. The two move planners choose a target screen, turn the request into a device
 * point there, and let with_pre_move add a first step when the scales differ. The remaining
 * functions clamp, centre or resize a rectangle against a work area or a client size.
 */
#include "windows/ops/placement.h"

#include <algorithm>
#include <cmath>

namespace vorlix::windows {

namespace {

// Adds zero just to use saturating_add's clamping when narrowing to int.
int to_int(long long v) { return saturating_add(v, 0); }

move_plan with_pre_move(double window_scale, const screen& target, device_point point, const device_rect& window) {
  return {dpi_pre_move(window_scale, target, point, window), point};
}

}  // namespace

std::optional<move_plan> plan_logical_move(const screen_list& screens, const device_rect& window,
                                           double window_scale, double x, double y) {
  if (screens.empty()) return std::nullopt;
  // A scale of zero or less would spoil the divisions below, so it counts as 1.
  const double s = window_scale > 0 ? window_scale : 1.0;
  // Window size in logical units: 1200 device pixels at scale 1.5 are 800.
  const double lw = window.width() / s;
  const double lh = window.height() / s;
  std::optional<std::size_t> best;
  double best_area = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const screen& r = screens[i];
    const double ox = std::min(static_cast<double>(r.x) + r.width, x + lw) - std::max(x, static_cast<double>(r.x));
    const double oy = std::min(static_cast<double>(r.y) + r.height, y + lh) - std::max(y, static_cast<double>(r.y));
    // Strictly greater, so the earlier screen keeps a tie. An 800 wide window at x 1600 overlaps a
    // screen from 0 to 1920 by 320 and its neighbour from 1920 by 480, so at equal heights the
    // neighbour is chosen.
    if (ox > 0 && oy > 0 && ox * oy > best_area) {
      best = i;
      best_area = ox * oy;
    }
  }
  if (!best) best = screen_at_logical(screens, x, y);
  const screen& target = screens[*best];
  return with_pre_move(s, target, logical_to_device(target, x, y), window);
}

std::optional<move_plan> plan_screen_move(const screen_list& screens, const device_rect& window,
                                          double window_scale, int index, double x, double y,
                                          std::string_view unit) {
  if (index < 0 || static_cast<std::size_t>(index) >= screens.size()) return std::nullopt;
  const screen& target = screens[static_cast<std::size_t>(index)];
  // At scale 1.5 on a monitor whose left is 1920, x 100 becomes 2070, but 2020 with "px".
  const double factor = unit == "px" ? 1.0 : target.scale;
  device_point point{round_to_int(target.monitor_rect.left + x * factor),
                     round_to_int(target.monitor_rect.top + y * factor)};
  return with_pre_move(window_scale, target, point, window);
}

std::optional<device_point> dpi_pre_move(double window_scale, const screen& target, device_point point,
                                         const device_rect& window) {
  if (std::fabs(window_scale - target.scale) < 0.01) return std::nullopt;
  const device_rect& m = target.monitor_rect;
  // The min keeps the right and bottom edges inside; the max comes last, so a window larger than
  // the monitor lines up with its left and top edges.
  return device_point{to_int(std::max<long long>(std::min<long long>(point.x, m.right - window.width()), m.left)),
                      to_int(std::max<long long>(std::min<long long>(point.y, m.bottom - window.height()), m.top))};
}

std::optional<device_point> plan_bring_on_screen(const device_rect& window,
                                                 const std::optional<device_rect>& on_monitor_work,
                                                 const device_rect& nearest_work) {
  if (on_monitor_work) {
    const device_rect& w = *on_monitor_work;
    const long long ix = std::min<long long>(window.right, w.right) - std::max<long long>(window.left, w.left);
    const long long iy = std::min<long long>(window.bottom, w.bottom) - std::max<long long>(window.top, w.top);
    // More than 23 means at least 24 pixels both ways. Rectangles that lie apart give a negative
    // overlap and fail the test too.
    if (ix > 23 && iy > 23) return std::nullopt;
  }
  const device_rect& w = nearest_work;
  return device_point{to_int(std::max<long long>(std::min<long long>(window.left, w.right - window.width()), w.left)),
                      to_int(std::max<long long>(std::min<long long>(window.top, w.bottom - window.height()), w.top))};
}

device_point centered_position(const device_rect& work, const device_rect& window) {
  // A window larger than the work area sticks out on both sides: width 2000 in 1920 starts 40
  // pixels left of it.
  return {to_int(work.left + (work.width() - window.width()) / 2),
          to_int(work.top + (work.height() - window.height()) / 2)};
}

window_box centered_box(const device_rect& work, const device_rect& window) {
  const long long w = std::min(window.width(), work.width());
  const long long h = std::min(window.height(), work.height());
  return {to_int(work.left + (work.width() - w) / 2), to_int(work.top + (work.height() - h) / 2), to_int(w),
          to_int(h)};
}

outer_size outer_for_client_size(const device_rect& window, long long client_w, long long client_h, int w, int h) {
  // Outer less client size is the frame: 816 x 639 around 800 x 600, asked for 1000 x 700, gives
  // 1016 x 739.
  return {to_int(window.width() - client_w + w), to_int(window.height() - client_h + h)};
}

}  // namespace vorlix::windows
