// What the taskbar commands draw and set, computed from their arguments alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlix::services::taskbar {

// The badge disc's colour.
inline constexpr std::uint8_t badge_red = 214, badge_green = 69, badge_blue = 65;

struct badge_plan {
  int size = 16;        // edge of the square icon
  std::wstring glyphs;  // what is written on the disc
  int font_height = 0;  // negative: a character height
};
// For a non-empty text (UTF-16): more than two units become a bullet; one glyph is 70 %
// of the edge, two are 50 %. A small-icon width that is not positive counts as 16.
badge_plan plan_badge(std::wstring_view text, int small_icon_width);

// Top-down 32-bit pixels (B, G, R, A bytes): any pixel with a non-zero colour byte
// becomes fully opaque, every other one fully transparent.
void apply_badge_alpha(std::uint8_t* bgra, std::size_t pixel_count);

struct progress_plan {
  bool clear = true;
  unsigned long long completed = 0;  // out of 1000
};
// Negative (and NaN, which no bar can show) clears; above 1 is a full bar.
progress_plan plan_progress(double value);

struct flash_plan {
  unsigned flags = 0;  // FLASHW_* bits
  unsigned count = 0;
};
// 0: caption and button until the window comes to the front (3 flashes); other values:
// 20 flashes.
flash_plan plan_flash(int value);

// The window properties that make the taskbar group and relaunch windows as the
// application.
struct identity_values {
  std::wstring app_id;
  std::wstring relaunch_command;  // the executable in double quotes
  std::wstring display_name;      // the application title
  std::wstring icon_resource;     // the executable followed by ",0"
};
identity_values identity_of(std::wstring_view app_id, std::wstring_view app_exe, std::string_view title_utf8);

// The verifier's prompt: the given text, or "authenticate".
std::wstring auth_message(std::string_view reason_utf8);

}  // namespace vorlix::services::taskbar
