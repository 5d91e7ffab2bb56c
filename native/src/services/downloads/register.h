#pragma once
#include <string_view>

#include "windows/hooks.h"
#include "wire/handler_table.h"

namespace vorlix::services::downloads {

void register_feature(wire::handler_table& commands, windows::hooks& hooks);

// The start-up setting's word ("deny", "ask", anything else: automatic); set once.
void set_download_policy(std::string_view word);

}  // namespace vorlix::services::downloads
