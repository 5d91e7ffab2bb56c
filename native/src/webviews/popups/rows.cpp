#include "webviews/popups/rows.h"

#include "webviews/popups/records.h"
#include "wire/row_parsing.h"

namespace vorlix::webviews::popups {

using namespace wire::rows;

wire::command parse_popupr(std::string_view l, wire::builder&) {
  auto p = split_space(l, 7);
  if (!p) return {};
  return wire::cmd::popupr{s(p->first), s(p->second)};
}

}  // namespace vorlix::webviews::popups
