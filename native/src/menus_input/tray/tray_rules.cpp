#include "menus_input/tray/tray_rules.h"

#include "text/text.h"

namespace vorlix::menus_input::tray {

icon_choice choose_icon(std::string_view icon) {
  if (icon.starts_with("emoji:")) return {icon_source::emoji, std::string(icon.substr(6))};
  if (icon.empty() || icon.starts_with("sf:")) return {icon_source::app_default, {}};
  return {icon_source::file, std::string(icon)};
}

std::wstring tip_text(std::string_view tooltip, std::string_view title, std::string_view app_title) {
  std::string_view chosen = !tooltip.empty() ? tooltip : !title.empty() ? title : app_title;
  return text::cut_utf16(text::utf8_to_utf16(chosen), tip_units);
}

click_action click_for(unsigned message, bool primary_click, bool has_menu) {
  // Without a menu every click is sent; primary_click changes only the left button.
  if (message == left_button_up) return !primary_click && has_menu ? click_action::show_menu : click_action::send_click;
  if (message == right_button_up || message == context_menu)
    return has_menu ? click_action::show_menu : click_action::send_click;
  return click_action::none;
}

}  // namespace vorlix::menus_input::tray
