// Window size with hints: the style and size arithmetic, free of any window system.
#pragma once
#include <cstdint>

namespace webview {
enum webview_hint_t : int {
  WEBVIEW_HINT_NONE = 0,
  WEBVIEW_HINT_MIN = 1,
  WEBVIEW_HINT_MAX = 2,
  WEBVIEW_HINT_FIXED = 3
};
}  // namespace webview

namespace webview::detail {

inline constexpr std::uint32_t style_thick_frame = 0x00040000u;   // WS_THICKFRAME
inline constexpr std::uint32_t style_maximize_box = 0x00010000u;  // WS_MAXIMIZEBOX

struct size_plan {
  std::uint32_t style = 0;   // the window style to keep
  bool resize = false;       // apply client_width x client_height
  int client_width = 0;      // device pixels
  int client_height = 0;
  bool store_min = false;    // the request is a minimum (raw logical values)
  bool store_max = false;    // the request is a maximum
};

// logical * dpi / 96 in 64 bits, clamped to the int range: a huge request from the wire
// must not wrap into a negative size.
int scale_by_dpi(int logical, int dpi);

// v * num / den in 64 bits, clamped; den 0 leaves v unchanged.
int scale_ratio(int v, int num, int den);

size_plan plan_set_size(int width, int height, int hint, std::uint32_t style, int dpi);

}  // namespace webview::detail
