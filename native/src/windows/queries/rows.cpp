/*
 * Parses a GET line into the get record, splitting the request id from the query text.
 */
#include "windows/queries/rows.h"

#include "windows/queries/records.h"
#include "wire/row_parsing.h"

namespace vorlix::windows::queries {

using namespace wire::rows;

wire::command parse_get(std::string_view l, wire::builder&) { return id_and_rest<get>(l, "GET "); }

}  // namespace vorlix::windows::queries
