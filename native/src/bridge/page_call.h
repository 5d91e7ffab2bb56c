// The main window's "__invoke" binding turned into a CALL wire event.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/page_message_log.h"

namespace vorlix::bridge {

// 1 to 64 hexadecimal digits, either case.
bool valid_page_call_id(std::string_view id);

// The argument list with the caller's origin appended as one more JSON string.
std::string with_origin(std::string_view args, std::string_view origin);

// "CALL " + id + " " + the argument list with the origin, or nothing for a bad id. The
// log is searched and trimmed either way.
std::optional<std::string> call_event(std::string_view id, const std::string* request, engine::page_message_log& log);

}  // namespace vorlix::bridge
