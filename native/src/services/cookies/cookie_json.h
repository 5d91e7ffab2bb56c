// What COOKIES answers: cookie objects and the fixed answer texts.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlix::services::cookies {

// The engine's same-site kinds, by their numbers.
enum class same_site { none = 0, lax = 1, strict = 2 };

struct cookie {
  std::string name, value, domain, path;
  double expires = -1;  // seconds since the epoch
  bool session = true;  // kept only until the browser closes
  bool secure = false;
  bool http_only = false;
  int same_site_kind = 0;  // as the engine reports it; unknown kinds read as "none"
};

// Milliseconds (seconds times 1000, truncated), or nothing for a session cookie, a
// negative expiry or one that is not a number. Far-future values saturate.
std::optional<std::int64_t> expires_ms(const cookie& c);

// {"name":…,"value":…,"domain":…,"path":…,"expires":…,"secure":…,"httpOnly":…,"sameSite":…}
std::string cookie_object(const cookie& c);

// {"ok":true,"cookies":[…]}
std::string cookies_answer(const std::vector<std::string>& objects);
// {"ok":true,"removed":N}
std::string removed_answer(unsigned n);

inline constexpr const char* ok_answer = "{\"ok\":true}";
inline constexpr const char* no_webview_answer = "{\"ok\":false,\"error\":\"no webview\"}";
inline constexpr const char* get_failed_answer = "{\"ok\":false,\"error\":\"GetCookies failed\"}";
inline constexpr const char* invalid_cookie_answer = "{\"ok\":false,\"error\":\"invalid cookie\"}";
inline constexpr const char* bad_op_answer = "{\"ok\":false,\"error\":\"bad cookies op\"}";

}  // namespace vorlix::services::cookies
