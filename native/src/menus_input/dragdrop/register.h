/*
 * Declares the function that connects drag and drop to its callers.
 */
#pragma once
#include "windows/hooks.h"
#include "wire/handler_table.h"

namespace vorlix::menus_input::dragdrop {

void register_feature(wire::handler_table& commands, windows::hooks& hooks);

}  // namespace vorlix::menus_input::dragdrop
