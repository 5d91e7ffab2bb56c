/*
 * Walks the table until a row's guard and text test both pass, then returns whatever that row's
 * parser yields, even an empty command.
 */
#include "wire/recognise.h"

namespace vorlix::wire {

namespace {

bool passes(const row& r, std::string_view line, const builder& b) {
  if (r.when == guard::menu_block && !b.menu_open()) return false;
  if (r.when == guard::any_block && !b.any_open()) return false;
  switch (r.kind) {
    case test::exact:
      return line == r.token;
    case test::prefix:
      return line.starts_with(r.token);
    // With token "TITLE", "TITLE x" and "TITLE@w x" pass, but "TITLES x" and a bare "TITLE" do
    // not.
    case test::prefix_sep:
      return line.size() > r.token.size() && line.starts_with(r.token) &&
             (line[r.token.size()] == ' ' || line[r.token.size()] == '@');
  }
  return false;
}

}  // namespace

command recognise(std::string_view line, builder& blocks, std::span<const row> table) {
  for (const row& r : table) {
    if (passes(r, line, blocks)) return r.parse(line, blocks);
  }
  return {};
}

}  // namespace vorlix::wire
