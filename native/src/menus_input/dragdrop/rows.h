/*
 * Declares the parser that turns a DRAGOUT line into a command record.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::menus_input::dragdrop {

wire::command parse_dragout(std::string_view line, wire::builder& blocks);  // DRAGOUT, DRAGOUT@

}  // namespace vorlix::menus_input::dragdrop
