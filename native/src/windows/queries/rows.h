/*
 * Declares the parser that turns a GET line into a command.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::windows::queries {

wire::command parse_get(std::string_view line, wire::builder& blocks);  // GET

}  // namespace vorlix::windows::queries
