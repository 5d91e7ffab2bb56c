/*
 * Declares the parsers for the system command lines, which share one signature. The definitions
 * read only the line and leave the builder unused.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::services::system {

wire::command parse_shell(std::string_view line, wire::builder& blocks);  // SHELL
wire::command parse_power(std::string_view line, wire::builder& blocks);  // POWER
wire::command parse_secret(std::string_view line, wire::builder& blocks);  // SECRET
wire::command parse_login(std::string_view line, wire::builder& blocks);  // LOGIN

}  // namespace vorlix::services::system
