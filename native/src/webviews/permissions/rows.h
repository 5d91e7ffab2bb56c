/*
 * Declares the one parser that PERMCHK and PERMREQ rows share.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::webviews::permissions {

wire::command parse_perm(std::string_view line, wire::builder& blocks);  // PERMCHK, PERMREQ

}  // namespace vorlix::webviews::permissions
