/*
 * Declares the parsers that turn one WINOPEN or WINCLOSE line into a wire command.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::webviews::secondary {

wire::command parse_winopen(std::string_view line, wire::builder& blocks);  // WINOPEN
wire::command parse_winclose(std::string_view line, wire::builder& blocks);  // WINCLOSE

}  // namespace vorlix::webviews::secondary
