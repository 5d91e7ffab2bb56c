#include "services/cookies/rows.h"

#include "services/cookies/records.h"
#include "wire/row_parsing.h"

namespace vorlix::services::cookies {

using namespace wire::rows;

wire::command parse_cookies(std::string_view l, wire::builder&) {
  auto p = split_space(l, 8);
  if (!p) return {};
  return wire::cmd::cookies{s(p->first), s(p->second)};
}

}  // namespace vorlix::services::cookies
