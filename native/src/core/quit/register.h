#pragma once
#include "windows/hooks.h"
#include "wire/handler_table.h"

namespace vorlix::core::quit {

void register_feature(wire::handler_table& commands, windows::hooks& hooks);

}  // namespace vorlix::core::quit

namespace vorlix::core::quit {

// The quit closure the reader posts when the pipe ends.
void post_quit();

}  // namespace vorlix::core::quit
