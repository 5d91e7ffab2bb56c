#pragma once
#include <string>

namespace vorlix::bridge::policy {

// The rules of VORLIX_POLICY, at start-up.
void apply_launch_policy(const std::string& text);

}  // namespace vorlix::bridge::policy
