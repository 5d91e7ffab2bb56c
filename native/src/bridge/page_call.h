// The main window's "__invoke" binding turned into a CALL wire event.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "bridge/call_routes.h"
#include "bridge/policy/policy_book.h"
#include "engine/page_message_log.h"

namespace vorlix::bridge {

// The name the main window binds: the "method" of every page call its page object posts.
inline constexpr std::string_view invoke_binding = "__invoke";

// 1 to 64 hexadecimal digits, either case.
bool valid_page_call_id(std::string_view id);

// The CALL's argument list: [payload, origin]. The payload is the first element of the
// page's argument list and must be a JSON string; any further elements are dropped, so the
// origin the backend sees is always the launcher's own. Nothing when the list does not
// start with a string.
std::optional<std::string> with_origin(std::string_view args, std::string_view origin);

// "CALL " + id + " " + [payload, origin], or nothing for a bad id, an argument list
// without a string payload or an id already in use. The origin and the document come
// from the call's own message in the log, which is searched and trimmed either way; the
// call is entered in the routes under that document.
std::optional<std::string> call_event(std::string_view id, const std::string* request, engine::page_message_log& log,
                                      call_routes& routes);
// The same under declared rules: a call they refuse is entered in the routes (so its
// rejection reaches only its document) but makes no CALL, and `refused` is set.
std::optional<std::string> call_event(std::string_view id, const std::string* request, engine::page_message_log& log,
                                      call_routes& routes, const policy::policy_book& policy, bool& refused);

}  // namespace vorlix::bridge
