// The list of features: each registers its command handlers and window hooks once, at
// start-up, before any window or thread exists.
#pragma once
#include "windows/hooks.h"
#include "wire/handler_table.h"

namespace vorlix::core {

void register_features(wire::handler_table& commands, windows::hooks& hooks);

// The process-wide handler table, filled by register_features at launch.
wire::handler_table& command_handlers();

}  // namespace vorlix::core
