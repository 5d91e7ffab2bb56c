// Answers to the backend's permission checks and requests: fixed, no prompt, no state.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::webviews {

// {"status":"granted"} for the kinds Windows never prompts for, else {"status":"unsupported"}.
std::string permission_reply(std::string_view name);

}  // namespace vorlix::webviews
