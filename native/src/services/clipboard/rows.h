/*
 * Declares the parsers that each turn the text of one clipboard command into a wire command.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::services::clipboard {

wire::command parse_clipwrite(std::string_view line, wire::builder& blocks);  // CLIPWRITE
wire::command parse_clipwatch(std::string_view line, wire::builder& blocks);  // CLIPWATCH

}  // namespace vorlix::services::clipboard
