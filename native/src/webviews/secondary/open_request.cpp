/*
 * Reads a WINOPEN row's fields into an open_request and works out a new window's device position
 * and size. A caller maps the requested point with to_device, passes the scale it returns to
 * device_size, and gives the resulting outer width to clamp_to_virtual_screen. Sums run in 64 bits
 * or double and are narrowed to int last, so extreme wire values saturate instead of wrapping.
 */
#include "webviews/secondary/open_request.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/text.h"

namespace vorlix::webviews::secondary {

namespace {
// A missing field reads as an empty one, so short rows get the same defaults as blank fields.
const std::string& field(const std::vector<std::string>& f, std::size_t i) {
  static const std::string empty;
  return i < f.size() ? f[i] : empty;
}
bool is_web(const std::string& page) { return page.rfind("http://", 0) == 0 || page.rfind("https://", 0) == 0; }

// NaN gives 0. The limit lies below the int64 maximum (about 9.22e18), which leaves room to add a
// monitor's origin afterwards.
std::int64_t round64(double v) {
  constexpr double limit = 9.0e18;
  if (!(v == v)) return 0;
  return static_cast<std::int64_t>(std::llround(std::clamp(v, -limit, limit)));
}
int to_int(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

std::optional<open_request> read_open_request(const std::vector<std::string>& f, int width, int height) {
  open_request r;
  r.id = field(f, 0);
  if (r.id.empty() || r.id == "main") return std::nullopt;
  const std::string& page = field(f, 1);
  r.url = is_web(page) ? page : text::file_url_of(page);
  r.caption = field(f, 2).empty() ? r.id : field(f, 2);
  r.width = width > 0 ? width : default_width;
  r.height = height > 0 ? height : default_height;
  r.square_corners = field(f, 8) == "1";
  // Square corners imply a frameless window, whatever field 4 says.
  r.frameless = field(f, 4) == "0" || r.square_corners;
  r.transparent = field(f, 6) == "1";
  if (!field(f, 10).empty() && !field(f, 11).empty())
    r.position = std::pair{text::wire_atoi(field(f, 10)), text::wire_atoi(field(f, 11))};
  r.show_menu_bar = field(f, 12) != "0";
  r.owner = field(f, 14);
  return r;
}

// The first screen that contains the point wins. With a monitor at device 1920, scale 1.5 and so
// logical left 1280, x = 1380 gives 1920 + 100 * 1.5 = 2070.
device_position to_device(const std::vector<screen_box>& screens, int x, int y) {
  for (const screen_box& s : screens) {
    const std::int64_t right = static_cast<std::int64_t>(s.x) + s.width;
    const std::int64_t bottom = static_cast<std::int64_t>(s.y) + s.height;
    if (x < s.x || y < s.y || x >= right || y >= bottom) continue;
    const double scale = s.scale > 0 ? s.scale : 1.0;
    return {s.monitor_left + round64((static_cast<double>(x) - s.x) * scale),
            s.monitor_top + round64((static_cast<double>(y) - s.y) * scale), scale};
  }
  return {x, y, 1.0};
}

int device_size(int logical, double scale) {
  if (!(scale > 0)) scale = 1.0;
  return to_int(std::clamp<std::int64_t>(round64(static_cast<double>(logical) * scale), 1, max_device_size));
}

// On a screen from 0 to 1920, a 600 wide window at x = -700 moves to -540, leaving 60 pixels
// visible, and one at 1900 moves to 1860.
std::pair<int, int> clamp_to_virtual_screen(std::int64_t x, std::int64_t y, std::int64_t width, const rect64& v) {
  if (x + width <= v.left + reachable_pixels - 1) x = v.left + reachable_pixels - width;
  x = std::min(x, v.left + v.width - reachable_pixels);
  y = std::max(y, v.top);
  y = std::min(y, v.top + v.height - reachable_pixels);
  return {to_int(x), to_int(y)};
}

}  // namespace vorlix::webviews::secondary
