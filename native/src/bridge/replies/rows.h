/*
 * Declares the parser that the command table names for RET lines.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::bridge::replies {

wire::command parse_ret(std::string_view line, wire::builder& blocks);  // RET

}  // namespace vorlix::bridge::replies
