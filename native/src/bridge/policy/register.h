#pragma once
#include <string>

#include "windows/hooks.h"
#include "wire/handler_table.h"

namespace vorlix::bridge::policy {

// The rules of VORLIX_POLICY, at start-up.
void apply_launch_policy(const std::string& text);

void register_feature(wire::handler_table& commands, windows::hooks& hooks);

}  // namespace vorlix::bridge::policy
