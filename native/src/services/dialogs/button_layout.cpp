/*
 * Calculates dialog button sizes and positions without touching a window.
 */
#include "services/dialogs/button_layout.h"

#include <algorithm>

namespace vorlix::services::dialogs {

std::optional<button_relayout> relayout_buttons(int client_width, const box_rect& first,
                                                const std::optional<box_rect>& second, int needed) {
  if (first.width() >= needed) return std::nullopt;
  const int count = second ? 2 : 1;
  const int gap = second ? second->left - first.right : 0;
  const box_rect& last = second ? *second : first;
  const int right_margin = client_width - last.right;
  // The row keeps its right edge and grows leftward. With client width 200, buttons 80..130 and
  // 140..190 and needed 100, left is 190 - 210 = -20. The margin is 10, so the box widens by 30,
  // moves left by 15, and the buttons become 10..110 and 120..220.
  int left = last.right - (gap + needed * count);
  button_relayout out;
  if (left < right_margin) {
    out.widen_by = right_margin - left;
    out.move_left_by = out.widen_by / 2;
    left = right_margin;
  }
  for (int i = 0; i < count; ++i) {
    const box_rect& old = i == 0 ? first : *second;
    out.buttons.push_back({left, old.top, left + needed, old.bottom});
    left += needed + gap;
  }
  return out;
}

int prompt_button_width(std::size_t label_units) {
  // Capping the length first keeps the multiplication from overflowing. Ten units give 52.
  const std::size_t w = 4 * std::min<std::size_t>(label_units, 1000) + 12;
  return static_cast<int>(std::clamp<std::size_t>(w, 50, 108));
}

}  // namespace vorlix::services::dialogs
