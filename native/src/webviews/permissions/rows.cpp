#include "webviews/permissions/rows.h"

#include "webviews/permissions/records.h"
#include "wire/row_parsing.h"

namespace vorlix::webviews::permissions {

using namespace wire::rows;

wire::command parse_perm(std::string_view l, wire::builder&) { return id_and_rest<perm>(l, 8); }

}  // namespace vorlix::webviews::permissions
