#include "bridge/replies/rows.h"

#include "bridge/replies/records.h"
#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::bridge::replies {

using namespace wire::rows;

// Both spaces are required; the status is read the way atoi reads it.
wire::command parse_ret(std::string_view l, wire::builder&) {
  auto a = split_space(l, "RET ");
  if (!a) return {};
  auto b = split_space(a->second, 0);
  if (!b) return {};
  return ret{s(a->first), text::wire_atoi(a->second), s(b->second)};
}

}  // namespace vorlix::bridge::replies
