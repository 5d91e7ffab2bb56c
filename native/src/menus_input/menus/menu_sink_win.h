// The menu calls of a build, on real Win32 menus.
#pragma once
#include <windows.h>

#include "menus_input/menus/menu_build.h"
#include "text/text.h"

namespace vorlix::menus_input::menus {

class win32_menu_sink final : public menu_sink {
 public:
  menu_handle create_popup() override { return CreatePopupMenu(); }
  void append_separator(menu_handle menu) override { AppendMenuW(static_cast<HMENU>(menu), MF_SEPARATOR, 0, nullptr); }
  bool append_popup(menu_handle menu, menu_handle child, const std::string& label) override {
    if (AppendMenuW(static_cast<HMENU>(menu), MF_POPUP, reinterpret_cast<UINT_PTR>(child),
                    text::utf8_to_utf16(label).c_str()))
      return true;
    DestroyMenu(static_cast<HMENU>(child));
    return false;
  }
  void append_item(menu_handle menu, unsigned command_id, const std::string& text, bool checked,
                   bool grayed) override {
    AppendMenuW(static_cast<HMENU>(menu), MF_STRING | (checked ? MF_CHECKED : 0) | (grayed ? MF_GRAYED : 0),
                command_id, text::utf8_to_utf16(text).c_str());
  }
};

}  // namespace vorlix::menus_input::menus
