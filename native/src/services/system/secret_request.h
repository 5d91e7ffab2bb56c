// SECRET: which credential a (service, account) pair names, and the answers.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "services/system/answers.h"

namespace vorlix::services::system {

enum class secret_op { get, set, del, unknown };

struct secret_request {
  secret_op op = secret_op::unknown;
  std::string service, account, value;
};

secret_request parse_secret_request(std::string_view rest);

// The credential's target name. "service/account" as it always was when the service has
// no "/": its first "/" then ends the service, so the name is unambiguous and stored
// secrets stay readable. A service with a "/" would make ("a/b","c") and ("a","b/c") one
// name; such a pair is written with "%", "/" and "|" escaped (%25, %2F, %7C) and joined
// by "|", a name without any "/" that the plain form can never produce.
std::string credential_target(std::string_view service, std::string_view account);

// The Credential Manager's blob limit, checked here because not every system checks it.
inline constexpr std::size_t secret_max_bytes = 2560;

// "{"ok":true,"value":…}" with the JSON string, or null when there is none.
std::string secret_value_answer(const std::optional<std::string>& value);
std::string secret_too_large_answer(std::size_t bytes);
std::string secret_write_failed_answer(unsigned long error);

inline constexpr const char* secret_ok_answer = "{\"ok\":true}";
inline constexpr const char* secret_read_failed_answer = "{\"ok\":false,\"error\":\"credential read failed\"}";
inline constexpr const char* secret_delete_failed_answer = "{\"ok\":false,\"error\":\"credential delete failed\"}";

}  // namespace vorlix::services::system
