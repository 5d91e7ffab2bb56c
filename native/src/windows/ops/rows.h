/*
 * Declares the parsers that turn a window command line into a wire::command. The forms ending in @
 * name a target window; the plain ones act on the main window.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::windows::ops {

wire::command parse_winop(std::string_view line, wire::builder& blocks);  // WINOP, WINOP@
wire::command parse_chrome(std::string_view line, wire::builder& blocks);  // CHROME, CHROME@
wire::command parse_dragwin(std::string_view line, wire::builder& blocks);  // DRAGWIN
wire::command parse_dragwin_at(std::string_view line, wire::builder& blocks);  // DRAGWIN@
wire::command parse_resizewin(std::string_view line, wire::builder& blocks);  // RESIZEWIN, RESIZEWIN@

}  // namespace vorlix::windows::ops
