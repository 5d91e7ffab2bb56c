// What a feature registers with, at start-up: the command handler table and the window
// hooks. Every feature folder defines, in its own namespace,
//   void register_feature(wire::handler_table& commands, windows::hooks& hooks);
// and core/features lists the features, in the order they register.
#pragma once
#include "windows/hooks.h"
#include "wire/handler_table.h"
