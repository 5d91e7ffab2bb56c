/*
 * Declares the parsers that turn RELOAD and NAVR rows into commands for the navigation handlers.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::webviews::navigation {

wire::command parse_reload(std::string_view line, wire::builder& blocks);  // RELOAD
wire::command parse_navr(std::string_view line, wire::builder& blocks);  // NAVR

}  // namespace vorlix::webviews::navigation
