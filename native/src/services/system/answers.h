// The answer SECRET and SHELL share.
#pragma once

namespace vorlix::services::system {

inline constexpr const char* unknown_op_answer = "{\"ok\":false,\"error\":\"unknown op\"}";

}  // namespace vorlix::services::system
