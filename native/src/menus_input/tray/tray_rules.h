// The tray icon's decisions: where its image comes from, its tooltip, and what a click
// does. Pure.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::menus_input::tray {

enum class icon_source { emoji, file, app_default };
struct icon_choice {
  icon_source source = icon_source::app_default;
  std::string text;  // the emoji text or the file path
};
// "emoji:" + text draws the text; "sf:" names and the empty text fall back to the
// application icon; anything else is an image file.
icon_choice choose_icon(std::string_view icon);

// The shell keeps 128 UTF-16 units with the terminating NUL.
inline constexpr std::size_t tip_units = 127;
// The tooltip, else the title, else the application title; cut to 127 UTF-16 units
// (never between the two halves of a surrogate pair).
std::wstring tip_text(std::string_view tooltip, std::string_view title, std::string_view app_title);

// What the icon's callback does, by the mouse or notification message it carries.
enum class click_action { show_menu, send_click, none };
inline constexpr unsigned left_button_up = 0x0202;  // WM_LBUTTONUP
inline constexpr unsigned right_button_up = 0x0205; // WM_RBUTTONUP
inline constexpr unsigned context_menu = 0x007B;    // WM_CONTEXTMENU
click_action click_for(unsigned message, bool primary_click, bool has_menu);

}  // namespace vorlix::menus_input::tray
