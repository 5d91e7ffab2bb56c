/*
 * Declares the parser that turns a POPUPR row into its record.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::webviews::popups {

wire::command parse_popupr(std::string_view line, wire::builder& blocks);  // POPUPR

}  // namespace vorlix::webviews::popups
