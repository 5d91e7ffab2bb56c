// A 32 x 32 icon with text drawn in the emoji font, black on a light taskbar and white on
// a dark one. Null when GDI+ or the font is missing.
#pragma once
#include <windows.h>

#include <string>

namespace vorlix::menus_input::tray {

HICON emoji_icon(const std::string& text);

}  // namespace vorlix::menus_input::tray
