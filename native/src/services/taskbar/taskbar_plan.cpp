/*
 * Computes sizes, flags and strings for the taskbar commands without touching a window, so the
 * results depend on the arguments alone.
 */
#include "services/taskbar/taskbar_plan.h"

#include <cmath>

#include "text/text.h"

namespace vorlix::services::taskbar {

namespace {
// FLASHWINFO flags.
constexpr unsigned flash_caption_and_tray = 0x3;  // FLASHW_ALL
constexpr unsigned flash_timer = 0x4;             // FLASHW_TIMER
constexpr unsigned flash_until_front = 0xC;       // FLASHW_TIMERNOFG
}  // namespace

badge_plan plan_badge(std::wstring_view text, int small_icon_width) {
  badge_plan p;
  p.size = small_icon_width > 0 ? small_icon_width : 16;
  p.glyphs = text.size() > 2 ? std::wstring(1, L'\u2022') : std::wstring(text);
  // At size 16, "7" gives -(16 * 7 / 10) = -11 and "42" gives -8; "100" becomes a bullet and so
  // gets -11 as well.
  p.font_height = -(p.size * (p.glyphs.size() == 1 ? 7 : 5) / 10);
  return p;
}

void apply_badge_alpha(std::uint8_t* bgra, std::size_t pixel_count) {
  for (std::size_t i = 0; i < pixel_count; ++i) {
    std::uint8_t* px = bgra + 4 * i;
    // GDI drawing does not supply usable alpha, so colour marks what was drawn; a pure black pixel
    // would turn transparent.
    px[3] = (px[0] | px[1] | px[2]) != 0 ? 255 : 0;
  }
}

progress_plan plan_progress(double value) {
  progress_plan p;
  if (std::isnan(value) || value < 0) return p;
  p.clear = false;
  // Capped before scaling, then truncated: 0.5 gives 500 and 3.0 gives 1000.
  p.completed = static_cast<unsigned long long>((value < 1 ? value : 1.0) * 1000);
  return p;
}

flash_plan plan_flash(int value) {
  // The flags combine to 0xF here and to 0x7 below.
  if (value == 0) return {flash_caption_and_tray | flash_until_front, 3};
  return {flash_caption_and_tray | flash_timer, 20};
}

identity_values identity_of(std::wstring_view app_id, std::wstring_view app_exe, std::string_view title_utf8) {
  identity_values v;
  v.app_id = std::wstring(app_id);
  // The quotes keep a path with spaces together as one program name.
  v.relaunch_command = L"\"" + std::wstring(app_exe) + L"\"";
  v.display_name = text::utf8_to_utf16(title_utf8);
  v.icon_resource = std::wstring(app_exe) + L",0";
  return v;
}

std::wstring auth_message(std::string_view reason_utf8) {
  return reason_utf8.empty() ? std::wstring(L"authenticate") : text::utf8_to_utf16(reason_utf8);
}

}  // namespace vorlix::services::taskbar
