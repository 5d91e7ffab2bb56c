// Where window operations put a window, in device pixels. Pure: the Win32 side reads
// rectangles and the screen list and applies the answer.
#pragma once
#include <optional>
#include <string_view>

#include "windows/state/screen_layout.h"

namespace vorlix::windows {

struct move_plan {
  std::optional<device_point> pre_move;  // first step when the scale changes on the way
  device_point target;
  bool operator==(const move_plan&) const = default;
};

// "pos X Y": the screen the window placed at the logical point overlaps most (else the one
// at or nearest the point), and the device point there. None without screens.
std::optional<move_plan> plan_logical_move(const screen_list& screens, const device_rect& window,
                                           double window_scale, double x, double y);

// "spos N X Y unit": relative to screen N's monitor rectangle, in its scale unless "px".
std::optional<move_plan> plan_screen_move(const screen_list& screens, const device_rect& window,
                                          double window_scale, int index, double x, double y,
                                          std::string_view unit);

// Scales that differ by 0.01 or more: first a move, size unchanged, to the target point
// clamped into the target monitor, so the window is rescaled there before the final move.
std::optional<device_point> dpi_pre_move(double window_scale, const screen& target, device_point point,
                                         const device_rect& window);

// "onscreen": none when a 24 x 24 piece lies in the work area of the monitor it is on
// (on_monitor_work, none when it is on no monitor); otherwise clamped into the nearest
// work area, size unchanged.
std::optional<device_point> plan_bring_on_screen(const device_rect& window,
                                                 const std::optional<device_rect>& on_monitor_work,
                                                 const device_rect& nearest_work);

struct window_box {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const window_box&) const = default;
};

// "center": size unchanged, centred on the work area (division toward zero).
device_point centered_position(const device_rect& work, const device_rect& window);
// Centre on screen: the size shrinks to fit the work area.
window_box centered_box(const device_rect& work, const device_rect& window);

// Outer size for a client area of (w, h) device pixels, from the current frame size.
struct outer_size {
  int width = 0, height = 0;
  bool operator==(const outer_size&) const = default;
};
outer_size outer_for_client_size(const device_rect& window, long long client_w, long long client_h, int w, int h);

}  // namespace vorlix::windows
