/*
 * Turns RELOAD and NAVR wire lines into command records; a NAVR line that does not split gives an
 * empty command.
 */
#include "webviews/navigation/rows.h"

#include "webviews/navigation/records.h"
#include "wire/row_parsing.h"

namespace vorlix::webviews::navigation {

using namespace wire::rows;

wire::command parse_reload(std::string_view, wire::builder&) { return reload{}; }

wire::command parse_navr(std::string_view l, wire::builder&) {
  auto p = split_space(l, "NAVR ");
  if (!p) return {};
  // Words other than deny and external count as allow, 0.
  return navr{s(p->first), p->second == "deny" ? 1 : p->second == "external" ? 2 : 0};
}

}  // namespace vorlix::webviews::navigation
