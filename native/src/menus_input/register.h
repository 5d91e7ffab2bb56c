// Menus, the tray, context menus and accelerators, hotkeys and keystrokes, drag and drop.
#pragma once

namespace vorlix::wire { class handler_table; }
namespace vorlix::windows { class hooks; }

namespace vorlix::menus_input {

void register_feature(wire::handler_table& handlers, windows::hooks& hooks);

}  // namespace vorlix::menus_input
