// Laying out a message box's one or two buttons again after they were relabelled: all
// buttons as wide as the widest label needs, the gap between them kept, and the box
// widened (staying centred) when they no longer fit inside its margins. Client pixels.
#pragma once
#include <optional>
#include <vector>

namespace vorlix::services::dialogs {

struct box_rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  bool operator==(const box_rect&) const = default;
};

struct button_relayout {
  int widen_by = 0;      // client and window grow by this much
  int move_left_by = 0;  // the window moves left by this (half the widening)
  std::vector<box_rect> buttons;
};

// `needed` is the widest label's measured width plus the padding. None when the first
// button is already wide enough. `second` is the Cancel button of a two-button box.
std::optional<button_relayout> relayout_buttons(int client_width, const box_rect& first,
                                                const std::optional<box_rect>& second, int needed);

// The label's width that the padding is added to.
inline constexpr int button_label_padding = 24;

// Prompt dialog buttons in dialog units: 4 per UTF-16 unit + 12, within 50..108.
int prompt_button_width(std::size_t label_units);

}  // namespace vorlix::services::dialogs
