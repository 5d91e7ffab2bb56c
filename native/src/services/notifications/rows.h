/*
 * Declares the parser that turns one NOTIFY line into a wire command.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::services::notifications {

wire::command parse_notify(std::string_view line, wire::builder& blocks);  // NOTIFY

}  // namespace vorlix::services::notifications
