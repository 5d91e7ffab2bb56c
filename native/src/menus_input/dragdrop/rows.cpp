#include "menus_input/dragdrop/rows.h"

#include "menus_input/dragdrop/records.h"
#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::menus_input::dragdrop {

using namespace wire::rows;

wire::command parse_dragout(std::string_view l, wire::builder&) {
  auto t = targeted(l, "DRAGOUT", "");
  if (!t) return {};
  auto f = text::tab_split(t->second);
  dragout r{text::wire_unescape(f[0]), {}};
  for (std::size_t i = 1; i < f.size(); ++i)
    if (!f[i].empty()) r.paths.push_back(text::wire_unescape(f[i]));
  return r;
}

}  // namespace vorlix::menus_input::dragdrop
