#include "services/clipboard/rows.h"

#include "services/clipboard/records.h"
#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::services::clipboard {

using namespace wire::rows;

wire::command parse_clipwrite(std::string_view l, wire::builder&) {
  auto f = text::tab_split(after(l, "CLIPWRITE "));
  for (auto& x : f) x = text::wire_unescape(x);
  clipwrite r{field(f, 0), field(f, 1), field(f, 2), field(f, 3), {}};
  for (std::size_t i = 4; i < f.size(); ++i)
    if (!f[i].empty()) r.paths.push_back(std::move(f[i]));
  return r;
}

wire::command parse_clipwatch(std::string_view l, wire::builder&) {
  return clipwatch{text::wire_atoi(after(l, "CLIPWATCH "))};
}

}  // namespace vorlix::services::clipboard
