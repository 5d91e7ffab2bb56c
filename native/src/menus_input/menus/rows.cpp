#include "menus_input/menus/rows.h"

#include "menus_input/menus/records.h"
#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::menus_input::menus {

using namespace wire::rows;

wire::command parse_menureset(std::string_view l, wire::builder&) { return menureset{s(after(l, "MENURESET@"))}; }

wire::command parse_menuupd(std::string_view l, wire::builder&) {
  auto t = targeted(l, "MENUUPD", "");
  if (!t) return {};
  auto f = text::tab_split(t->second);
  if (f.size() > 4) f.resize(4);
  return menuupd{t->first, std::move(f)};
}

}  // namespace vorlix::menus_input::menus
