/*
 * Declares the parser that turns a TRAYREMOVE line into a wire command.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::menus_input::tray {

wire::command parse_trayremove(std::string_view line, wire::builder& blocks);  // TRAYREMOVE

}  // namespace vorlix::menus_input::tray
