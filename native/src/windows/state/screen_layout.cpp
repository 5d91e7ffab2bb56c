/*
 * Builds the logical screen layout from monitor records and converts points between it and device
 * pixels. lay_out_screens sizes the monitors by their own scale, places the primary, then works
 * outward through monitors that share an edge, so neighbours of different scales join without a
 * gap. The lookups and conversions rely on the origins and scales it sets. Results are clamped to
 * the int range instead of overflowing.
 */
#include "windows/state/screen_layout.h"

#include <climits>
#include <cmath>
#include <deque>
#include <limits>

namespace vorlix::windows {

int round_to_int(double v) {
  // NaN needs its own test, since it would pass both comparisons below and reach lround.
  if (std::isnan(v)) return 0;
  // The limits are checked before lround because long has 32 bits on Windows and could not hold a
  // larger result.
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(std::lround(v));
}

int saturating_add(long long a, long long b) {
  long long sum = a + b;  // both come from ints: no overflow in 64 bits
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

namespace {

// Zero, negative, NaN and infinite scales become 1.0, so later divisions by a screen's scale are
// well defined.
double usable_scale(double s) { return s > 0 && std::isfinite(s) ? s : 1.0; }

// Copies the monitor fields into the screen, then overrides the scale with the usable one. 3840 x
// 2160 at 1.5 becomes 2560 x 1440 logical; the origin is set later.
screen sized(const monitor_record& m) {
  screen s;
  static_cast<monitor_record&>(s) = m;
  s.scale = usable_scale(m.scale);
  s.width = round_to_int(m.monitor_rect.width() / s.scale);
  s.height = round_to_int(m.monitor_rect.height() / s.scale);
  return s;
}

// Uses only the screen's own scale: a left edge of 1920 at 1.5 gives x 1280.
void place_alone(screen& s) {
  s.x = round_to_int(s.monitor_rect.left / s.scale);
  s.y = round_to_int(s.monitor_rect.top / s.scale);
}

// Places r beside the already placed u when they share an edge; false when they do not.
bool place_beside(const screen& u, screen& r) {
  // Returning false leaves r unchanged, so the caller can try it again beside another screen.
  const device_rect& U = u.monitor_rect;
  const device_rect& R = r.monitor_rect;
  // Strict comparisons: monitors that meet only at a corner do not count as neighbours.
  const bool rows_overlap = R.top < U.bottom && U.top < R.bottom;
  // The offset along the shared edge is divided by u's scale, as it is measured on u. With u at
  // scale 2 and r starting 400 device pixels lower, r.y is u.y + 200.
  auto along_x = [&] { return saturating_add(u.x, round_to_int((static_cast<double>(R.left) - U.left) / u.scale)); };
  auto along_y = [&] { return saturating_add(u.y, round_to_int((static_cast<double>(R.top) - U.top) / u.scale)); };
  // Together with U.left < R.right, this test means the columns overlap, which the below and above
  // cases need.
  if (R.left < U.right) {
    if (R.right == U.left && rows_overlap) {  // left of u
      // Subtracts r's own logical width, so that its right edge lands exactly on u.x.
      r.x = saturating_add(u.x, -static_cast<long long>(r.width));
      r.y = along_y();
    } else if (R.top == U.bottom && U.left < R.right) {  // below
      r.x = along_x();
      r.y = saturating_add(u.y, u.height);
    } else if (R.bottom == U.top && U.left < R.right) {  // above
      r.x = along_x();
      r.y = saturating_add(u.y, -static_cast<long long>(r.height));
    } else {
      return false;
    }
    return true;
  }
  if (R.left == U.right && rows_overlap) {  // right of u
    r.x = saturating_add(u.x, u.width);
    r.y = along_y();
    return true;
  }
  return false;
}

}  // namespace

screen_list lay_out_screens(const std::vector<monitor_record>& monitors) {
  screen_list out;
  out.reserve(monitors.size());
  for (const auto& m : monitors) out.push_back(sized(m));
  if (out.empty()) return out;

  // Without a primary, the first record is the anchor.
  std::size_t anchor = 0;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i].primary) anchor = i;  // the last primary wins

  std::vector<bool> placed(out.size(), false);
  std::deque<std::size_t> queue;
  place_alone(out[anchor]);
  placed[anchor] = true;
  queue.push_back(anchor);
  // Breadth first: a screen is placed once, beside the first dequeued screen it touches, and then
  // serves as a starting point for its own neighbours.
  while (!queue.empty()) {
    std::size_t u = queue.front();
    queue.pop_front();
    for (std::size_t r = 0; r < out.size(); ++r) {
      if (placed[r] || !place_beside(out[u], out[r])) continue;
      placed[r] = true;
      queue.push_back(r);
    }
  }
  // Screens not connected to the anchor by shared edges get their own scaled origin, which may
  // overlap others in the logical layout.
  for (std::size_t i = 0; i < out.size(); ++i)
    if (!placed[i]) place_alone(out[i]);
  return out;
}

std::optional<std::size_t> screen_at_logical(const screen_list& screens, double x, double y) {
  std::optional<std::size_t> best;
  double best_distance = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const screen& s = screens[i];
    const double left = s.x, top = s.y;
    const double right = left + s.width, bottom = top + s.height;
    // Clamping the point to the rectangle gives its closest point; the squared distance is enough
    // for comparing.
    const double cx = std::fmin(std::fmax(x, left), right);
    const double cy = std::fmin(std::fmax(y, top), bottom);
    const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    // A point on the right or bottom edge has distance 0 but is not contained. With screens 0 to
    // 1920 and 1920 to 3840, x 1920 belongs to the second.
    if (d == 0 && x < right && y < bottom) return i;
    // The first screen is taken unconditionally, so a non-empty list gives an index even for NaN.
    // On a tie the lower index stays.
    if (!best || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

std::optional<std::size_t> screen_of_monitor(const screen_list& screens, std::uintptr_t monitor) {
  for (std::size_t i = 0; i < screens.size(); ++i)
    if (screens[i].monitor == monitor) return i;
  return std::nullopt;
}

// The reverse of device_to_logical, apart from rounding. With a monitor at 3840, scale 2 and
// logical origin 1920, x 2000 gives 3840 + 80 * 2 = 4000.
device_point logical_to_device(const screen& s, double x, double y) {
  return {round_to_int(s.monitor_rect.left + (x - s.x) * s.scale),
          round_to_int(s.monitor_rect.top + (y - s.y) * s.scale)};
}

// Rounds the offset within the screen first, then adds the integer origin, so screen edges stay
// exact.
logical_point device_to_logical(const screen& s, long long x, long long y) {
  return {saturating_add(round_to_int(static_cast<double>(x - s.monitor_rect.left) / s.scale), s.x),
          saturating_add(round_to_int(static_cast<double>(y - s.monitor_rect.top) / s.scale), s.y)};
}

}  // namespace vorlix::windows
