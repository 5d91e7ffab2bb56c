#include "webviews/popups/rows.h"

#include "webviews/popups/records.h"
#include "wire/row_parsing.h"

namespace vorlix::webviews::popups {

using namespace wire::rows;

wire::command parse_popupr(std::string_view l, wire::builder&) { return id_and_rest<popupr>(l, "POPUPR "); }

}  // namespace vorlix::webviews::popups
