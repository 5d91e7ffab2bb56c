#include "menus_input/hotkeys/rows.h"

#include "menus_input/hotkeys/records.h"
#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::menus_input::hotkeys {

using namespace wire::rows;

wire::command parse_hkreg(std::string_view l, wire::builder&) {
  auto p = split_space(l, "HKREG ");
  if (!p) return {};
  auto f = text::tab_split(p->second);
  if (f.size() < 2) return {};
  return hkreg{s(p->first), f[0], f[1]};
}

wire::command parse_hkunreg(std::string_view l, wire::builder&) { return hkunreg{s(after(l, "HKUNREG "))}; }

wire::command parse_keystroke(std::string_view l, wire::builder&) { return id_and_rest<keystroke>(l, "KEYSTROKE "); }

}  // namespace vorlix::menus_input::hotkeys
