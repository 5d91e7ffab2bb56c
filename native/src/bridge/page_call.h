// The main window's "__invoke" binding turned into a CALL wire event.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/page_message_log.h"

namespace vorlix::bridge {

// 1 to 64 hexadecimal digits, either case.
bool valid_page_call_id(std::string_view id);

// The CALL's argument list: [payload, origin]. The payload is the first element of the
// page's argument list and must be a JSON string; any further elements are dropped, so the
// origin the backend sees is always the launcher's own. Nothing when the list does not
// start with a string.
std::optional<std::string> with_origin(std::string_view args, std::string_view origin);

// "CALL " + id + " " + [payload, origin], or nothing for a bad id or an argument list
// without a string payload. The log is searched and trimmed either way.
std::optional<std::string> call_event(std::string_view id, const std::string* request, engine::page_message_log& log);

}  // namespace vorlix::bridge
