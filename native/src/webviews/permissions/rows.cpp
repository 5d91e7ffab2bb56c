#include "webviews/permissions/rows.h"

#include "webviews/permissions/records.h"
#include "wire/row_parsing.h"

namespace vorlix::webviews::permissions {

using namespace wire::rows;

// PERMCHK and PERMREQ share this row: their words are the same length.
static_assert(std::string_view("PERMCHK ").size() == std::string_view("PERMREQ ").size());
wire::command parse_perm(std::string_view l, wire::builder&) { return id_and_rest<perm>(l, "PERMCHK "); }

}  // namespace vorlix::webviews::permissions
