// WINOPEN's fields read into one request, and the placement maths of a new secondary
// window: logical size and position to device pixels, and the clamp that keeps part of
// it on the virtual screen. Pure; sizes and positions from the wire are untrusted.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlix::webviews::secondary {

inline constexpr int default_width = 600;
inline constexpr int default_height = 400;
// Window sizes beyond this are not drawable on Windows anyway.
inline constexpr int max_device_size = 32767;
inline constexpr int reachable_pixels = 60;

struct open_request {
  std::string id;
  std::string url;      // http(s) as sent, anything else as a file URL
  std::string caption;  // the id when no title was sent
  int width = default_width;  // logical pixels, positive
  int height = default_height;
  bool frameless = false;
  bool transparent = false;
  bool square_corners = false;
  bool show_menu_bar = true;
  std::optional<std::pair<int, int>> position;  // logical pixels
  std::string owner;  // window id, empty for none
  bool operator==(const open_request&) const = default;
};

// Nothing for an empty id or "main". width and height come from the row's "WxH" scan;
// a size that is not positive gives the default.
std::optional<open_request> read_open_request(const std::vector<std::string>& fields, int width, int height);

// One screen as the placement sees it: its logical rectangle, its monitor's device
// origin and its scale.
struct screen_box {
  int x = 0, y = 0, width = 0, height = 0;
  int monitor_left = 0, monitor_top = 0;
  double scale = 1.0;
};

struct device_position {
  std::int64_t x = 0, y = 0;
  double scale = 1.0;  // the scale the window's size is taken at
};
// The screen that contains the logical point converts it and gives the scale; outside
// every screen the point is kept as it is, at scale 1.
device_position to_device(const std::vector<screen_box>& screens, int x, int y);

// round(logical x scale), clamped to [1, max_device_size].
int device_size(int logical, double scale);

struct rect64 {
  std::int64_t left = 0, top = 0, width = 0, height = 0;
};
// Keeps at least 60 pixels of an outer width x height window at (x, y) on the virtual
// screen `v` (left edge reachable from the left, the top edge never above or below it).
std::pair<int, int> clamp_to_virtual_screen(std::int64_t x, std::int64_t y, std::int64_t width, const rect64& v);

}  // namespace vorlix::webviews::secondary
