#include "windows/queries/rows.h"

#include "windows/queries/records.h"
#include "wire/row_parsing.h"

namespace vorlix::windows::queries {

using namespace wire::rows;

wire::command parse_get(std::string_view l, wire::builder&) {
  auto p = split_space(l, 4);
  if (!p) return {};
  return wire::cmd::get{s(p->first), s(p->second)};
}

}  // namespace vorlix::windows::queries
