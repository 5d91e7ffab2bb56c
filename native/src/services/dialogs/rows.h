/*
 * Declares the parser that turns a DLG line into a command.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::services::dialogs {

wire::command parse_dlg(std::string_view line, wire::builder& blocks);  // DLG

}  // namespace vorlix::services::dialogs
