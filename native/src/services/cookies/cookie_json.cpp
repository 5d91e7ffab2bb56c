/*
 * Builds the JSON text of the cookie answers by appending strings. A cookie becomes one object,
 * its text fields escaped by json_quote and its expiry converted by expires_ms, and cookies_answer
 * then joins such finished objects into the array.
 */
#include "services/cookies/cookie_json.h"

#include <cmath>
#include <limits>

#include "text/text.h"

namespace vorlix::services::cookies {

std::optional<std::int64_t> expires_ms(const cookie& c) {
  // NaN needs its own test: comparing it with 0 is false, so it would otherwise reach the integer
  // cast.
  if (c.session || std::isnan(c.expires) || c.expires < 0) return std::nullopt;
  // The cut is toward zero: 1.2345 seconds becomes 1234.5 and then 1234.
  double ms = std::trunc(c.expires * 1000.0);
  // 2^63 is the first double past the range; converting it would be undefined.
  if (ms >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(ms);
}

std::string cookie_object(const cookie& c) {
  auto ms = expires_ms(c);
  const char* site = c.same_site_kind == static_cast<int>(same_site::lax)      ? "lax"
                     : c.same_site_kind == static_cast<int>(same_site::strict) ? "strict"
                                                                               : "none";
  std::string out = "{\"name\":" + text::json_quote(c.name);
  out += ",\"value\":" + text::json_quote(c.value);
  out += ",\"domain\":" + text::json_quote(c.domain);
  out += ",\"path\":" + text::json_quote(c.path);
  // A missing expiry is written as a bare null, not as a quoted string.
  out += ",\"expires\":" + (ms ? std::to_string(*ms) : std::string("null"));
  out += ",\"secure\":";
  out += c.secure ? "true" : "false";
  out += ",\"httpOnly\":";
  out += c.http_only ? "true" : "false";
  out += ",\"sameSite\":\"";
  out += site;
  out += "\"}";
  return out;
}

// The objects go in as they are, so each must already be valid JSON. An empty vector gives an
// empty array.
std::string cookies_answer(const std::vector<std::string>& objects) {
  std::string out = "{\"ok\":true,\"cookies\":[";
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (i) out += ',';
    out += objects[i];
  }
  return out + "]}";
}

std::string removed_answer(unsigned n) { return "{\"ok\":true,\"removed\":" + std::to_string(n) + "}"; }

}  // namespace vorlix::services::cookies
