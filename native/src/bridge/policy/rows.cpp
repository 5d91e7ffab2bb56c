#include "bridge/policy/rows.h"

#include "bridge/policy/records.h"
#include "wire/row_parsing.h"

namespace vorlix::bridge::policy {

using namespace wire::rows;

// "POLICY rules" for the process; "POLICY@window rules" (the space required) for one window.
wire::command parse_policy(std::string_view l, wire::builder&) {
  constexpr std::string_view word = "POLICY";
  if (l[word.size()] == ' ') return policy{true, "", s(l.substr(word.size() + 1))};
  auto p = split_space(l, "POLICY@");
  if (!p) return {};
  return policy{false, s(p->first), s(p->second)};
}

}  // namespace vorlix::bridge::policy
