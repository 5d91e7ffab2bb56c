/*
 * Declares the QUIT parser; QUIT has no fields, so it needs neither argument.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::core::quit {

wire::command parse_quit(std::string_view line, wire::builder& blocks);  // QUIT

}  // namespace vorlix::core::quit
