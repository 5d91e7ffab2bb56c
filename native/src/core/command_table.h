// The ordered command table: every wire command the launcher recognises, in the order
// the rows are tried (order matters where tokens share a prefix).
#pragma once
#include <span>
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"
#include "wire/row_parsing.h"

namespace vorlix::core {

std::span<const wire::row> command_table();

// recognise() over this table.
wire::command recognise_line(std::string_view line, wire::builder& blocks);

}  // namespace vorlix::core
