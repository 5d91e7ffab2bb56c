/*
 * Declares the one call that connects the taskbar commands and window identity.
 */
#pragma once
#include "windows/hooks.h"
#include "wire/handler_table.h"

namespace vorlix::services::taskbar {

void register_feature(wire::handler_table& commands, windows::hooks& hooks);

}  // namespace vorlix::services::taskbar
