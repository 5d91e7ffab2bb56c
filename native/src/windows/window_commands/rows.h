/*
 * Declares the parsers for title and size rows; they share one signature, so each takes a builder
 * although these rows are parsed without it.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::windows::window_commands {

wire::command parse_title_at(std::string_view line, wire::builder& blocks);  // TITLE@
wire::command parse_title(std::string_view line, wire::builder& blocks);     // TITLE
wire::command parse_size_at(std::string_view line, wire::builder& blocks);   // SIZE@
wire::command parse_size(std::string_view line, wire::builder& blocks);      // SIZE

}  // namespace vorlix::windows::window_commands
