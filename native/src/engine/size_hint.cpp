/*
 * Works out what a size request means as plain arithmetic, apart from any window, so the caller
 * only has to apply the resulting plan.
 */
#include "webview/detail/size_hint.h"

#include <climits>
#include <cstdint>

namespace webview::detail {

namespace {
int clamp_int(std::int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}
}  // namespace

int scale_by_dpi(int logical, int dpi) {
  // The product is formed in 64 bits and clamped afterwards: 800 at 144 DPI gives 800 * 144 / 96 =
  // 1200.
  return clamp_int(static_cast<std::int64_t>(logical) * dpi / 96);
}

int scale_ratio(int v, int num, int den) {
  if (den == 0) return v;
  return clamp_int(static_cast<std::int64_t>(v) * num / den);
}

size_plan plan_set_size(int width, int height, int hint, std::uint32_t style, int dpi) {
  size_plan plan;
  if (hint == WEBVIEW_HINT_FIXED) {
    plan.style = style & ~(style_thick_frame | style_maximize_box);
  } else {
    plan.style = style | style_thick_frame | style_maximize_box;
    if (hint == WEBVIEW_HINT_MAX) {
      // A limit is only recorded; resize stays unset, so the window keeps its present size.
      plan.store_max = true;
      return plan;
    }
    if (hint == WEBVIEW_HINT_MIN) {
      plan.store_min = true;
      return plan;
    }
  }
  plan.resize = true;
  plan.client_width = scale_by_dpi(width, dpi);
  plan.client_height = scale_by_dpi(height, dpi);
  return plan;
}

}  // namespace webview::detail
