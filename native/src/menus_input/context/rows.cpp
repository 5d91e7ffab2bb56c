#include "menus_input/context/rows.h"

#include "menus_input/context/records.h"
#include "wire/row_parsing.h"

namespace vorlix::menus_input::context {

using namespace wire::rows;

wire::command parse_ctxclear(std::string_view, wire::builder&) { return wire::cmd::context_menu{{}, false}; }

wire::command parse_ctxsuppress(std::string_view l, wire::builder&) {
  return ctxsuppress{after(l, "CTXSUPPRESS ") == "1"};
}

}  // namespace vorlix::menus_input::context
