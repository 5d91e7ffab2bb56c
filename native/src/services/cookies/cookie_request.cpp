/*
 * Reads the COOKIES arguments by position: field 0 picks the operation, and that decides what the
 * later fields mean. Only the part of the request belonging to that operation is filled, and the
 * other parts keep their defaults.
 */
#include "services/cookies/cookie_request.h"

#include "text/op_fields.h"
#include "text/text.h"

namespace vorlix::services::cookies {

cookie_op op_of(std::string_view word) {
  if (word == "get") return cookie_op::get;
  if (word == "set") return cookie_op::set;
  if (word == "delete") return cookie_op::remove;
  return cookie_op::unknown;
}

cookies_request parse_cookies_request(std::string_view rest) {
  text::op_fields f(rest);
  cookies_request r;
  r.op = op_of(f[0]);
  switch (r.op) {
    case cookie_op::get:
      r.url = f[1];
      break;
    case cookie_op::set:
      r.set.name = f[1];
      r.set.value = f[2];
      r.set.domain = f[3];
      r.set.path = f[4];
      // The field holds milliseconds while the request holds seconds, so "1500" becomes 1.5. An
      // empty field stays unset, which differs from an expiry of 0.
      if (!f[5].empty()) r.set.expires_seconds = text::wire_atof(f[5]) / 1000.0;
      r.set.secure = f[6] == "1";
      r.set.http_only = f[7] == "1";
      if (f[8] == "lax") r.set.site = same_site::lax;
      else if (f[8] == "strict") r.set.site = same_site::strict;
      else if (f[8] == "none") r.set.site = same_site::none;
      break;
    case cookie_op::remove:
      r.del = {f[1], f[2], f[3]};
      break;
    case cookie_op::unknown:
      break;
  }
  return r;
}

}  // namespace vorlix::services::cookies
