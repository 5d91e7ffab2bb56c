/*
 * Computes the window decisions from plain values, so the callers gather the system state and
 * apply the result. An empty optional means there is nothing to apply. The one function that
 * changes state is power_transition, through the flag its caller passes in.
 */
#include "windows/window_rules.h"

#include <climits>
#include <cmath>

namespace vorlix::windows {

namespace {
int round_clamped(double v) {
  // The negated comparison is also true for NaN, which therefore ends up as INT_MAX instead of
  // reaching lround.
  if (!(v < static_cast<double>(INT_MAX))) return INT_MAX;
  if (!(v > static_cast<double>(INT_MIN))) return INT_MIN;
  return static_cast<int>(std::lround(v));
}
}  // namespace

min_track minimum_track_size(int min_width, int min_height, double scale, bool programmatic_resize) {
  min_track out;
  if (programmatic_resize || (min_width <= 0 && min_height <= 0)) return out;
  // Each axis is set on its own: a minimum width of 400 at scale 1.25 gives 500, and a height of 0
  // stays unset.
  if (min_width > 0) out.x = round_clamped(min_width * scale);
  if (min_height > 0) out.y = round_clamped(min_height * scale);
  return out;
}

close_action close_decision(bool headless, bool hide_on_close, bool accessory, bool tray_present,
                            bool visible_secondary) {
  if (headless) return close_action::ignore;
  if (!hide_on_close) return close_action::pass_on;
  if (accessory || tray_present || visible_secondary) return close_action::hide;
  return close_action::pass_on;
}

power_report power_transition(bool& sleeping, bool suspend) {
  // Suspend, suspend, resume, resume reports sleep, none, wake, none.
  if (suspend) {
    if (sleeping) return power_report::none;
    sleeping = true;
    return power_report::sleep;
  }
  if (!sleeping) return power_report::none;
  sleeping = false;
  return power_report::wake;
}

std::optional<client_size> rescaled_client(int width, int height, int old_dpi, int new_dpi) {
  if (old_dpi <= 0 || new_dpi <= 0) return std::nullopt;
  // The cast keeps the fraction: 144 / 96 in integers would be 1, not 1.5.
  double r = static_cast<double>(new_dpi) / old_dpi;
  return client_size{round_clamped(width * r), round_clamped(height * r)};
}

std::optional<client_size> outer_for_client(int window_w, int window_h, int client_w, int client_h,
                                            int want_w, int want_h) {
  if (client_w == want_w && client_h == want_h) return std::nullopt;
  return client_size{want_w + (window_w - client_w), want_h + (window_h - client_h)};
}

}  // namespace vorlix::windows
