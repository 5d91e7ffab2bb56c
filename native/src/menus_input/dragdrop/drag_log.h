// The drag debug log: with VORLIX_LAUNCHER_DEBUG, "dragdbg: <text>" on standard error.
#pragma once
#include <string>

namespace vorlix::menus_input::dragdrop {

void drag_log(const std::string& text);

}  // namespace vorlix::menus_input::dragdrop
