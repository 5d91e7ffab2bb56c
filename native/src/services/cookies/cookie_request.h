// The COOKIES argument text: the operation word and its fields.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "services/cookies/cookie_json.h"

namespace vorlix::services::cookies {

enum class cookie_op { get, set, remove, unknown };

// The word is used as it is: "GET" is unknown.
cookie_op op_of(std::string_view word);

struct set_request {
  std::string name, value, domain, path;
  std::optional<double> expires_seconds;  // only when the field is not empty
  bool secure = false;                    // the field is exactly "1"
  bool http_only = false;
  std::optional<same_site> site;  // "lax", "strict", "none"; otherwise the engine's default
};

struct delete_request {
  std::string name, domain, path;
  // Byte for byte, each of the three; empty matches only empty.
  bool matches(const std::string& n, const std::string& d, const std::string& p) const {
    return n == name && d == domain && p == path;
  }
};

struct cookies_request {
  cookie_op op = cookie_op::unknown;
  std::string url;  // get
  set_request set;
  delete_request del;
};

cookies_request parse_cookies_request(std::string_view rest);

}  // namespace vorlix::services::cookies
