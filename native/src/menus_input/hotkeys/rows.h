/*
 * Declares the parsers for the hotkey commands; each takes one whole line, command word included,
 * and returns a command record.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::menus_input::hotkeys {

wire::command parse_hkreg(std::string_view line, wire::builder& blocks);  // HKREG
wire::command parse_hkunreg(std::string_view line, wire::builder& blocks);  // HKUNREG
wire::command parse_keystroke(std::string_view line, wire::builder& blocks);  // KEYSTROKE

}  // namespace vorlix::menus_input::hotkeys
