#pragma once
#include <string>

#include "windows/hooks.h"
#include "wire/handler_table.h"

namespace vorlix::services::system {

void register_feature(wire::handler_table& commands, windows::hooks& hooks);

// The application title, which names the start-up entry; set once by the start-up.
void set_application_title(std::string title);

}  // namespace vorlix::services::system
