/*
 * Declares the parser that makes a wire command from a COOKIES line.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::services::cookies {

wire::command parse_cookies(std::string_view line, wire::builder& blocks);  // COOKIES

}  // namespace vorlix::services::cookies
