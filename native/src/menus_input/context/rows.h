/*
 * Declares the row parsers for clearing the context menu and for switching suppression, both
 * returning a wire::command.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::menus_input::context {

wire::command parse_ctxclear(std::string_view line, wire::builder& blocks);  // CTXCLEAR
wire::command parse_ctxsuppress(std::string_view line, wire::builder& blocks);  // CTXSUPPRESS

}  // namespace vorlix::menus_input::context
