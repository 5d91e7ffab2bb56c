#include "services/cookies/rows.h"

#include "services/cookies/records.h"
#include "wire/row_parsing.h"

namespace vorlix::services::cookies {

using namespace wire::rows;

wire::command parse_cookies(std::string_view l, wire::builder&) { return id_and_rest<cookies>(l, "COOKIES "); }

}  // namespace vorlix::services::cookies
