#include "webviews/permissions/rows.h"

#include "webviews/permissions/records.h"
#include "wire/row_parsing.h"

namespace vorlix::webviews::permissions {

using namespace wire::rows;

wire::command parse_perm(std::string_view l, wire::builder&) {
  auto p = split_space(l, 8);
  if (!p) return {};
  return wire::cmd::perm{s(p->first), s(p->second)};
}

}  // namespace vorlix::webviews::permissions
