/*
 * Prefixes drag messages with "dragdbg: " and hands them to the platform's debug log.
 */
#include "menus_input/dragdrop/drag_log.h"

#include "platform/debug_log.h"

namespace vorlix::menus_input::dragdrop {

void drag_log(const std::string& text) {
  platform::debug_line("dragdbg: %s\n", text.c_str());
}

}  // namespace vorlix::menus_input::dragdrop
