/*
 * Declares the line parsers for the menu reset and menu update commands, each yielding a
 * wire::command.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::menus_input::menus {

wire::command parse_menureset(std::string_view line, wire::builder& blocks);  // MENURESET@
wire::command parse_menuupd(std::string_view line, wire::builder& blocks);  // MENUUPD, MENUUPD@

}  // namespace vorlix::menus_input::menus
