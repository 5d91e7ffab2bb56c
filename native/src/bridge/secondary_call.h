// A page call from a secondary window or popup: the bridge shim posts "<seq>:<payload>".
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "bridge/call_routes.h"

namespace vorlix::bridge {

// What the bridge shim posts: "<seq>:<payload>", the sequence 1 to 15 decimal digits.
struct secondary_message {
  std::string_view seq;
  std::string_view payload;
};
std::optional<secondary_message> split_secondary_message(std::string_view message);

// "CALL <wire id> [<payload>,<origin>]" (both as JSON strings), the wire id issued by the
// routes for the window and the page's sequence number; nothing when the message has no
// colon or its sequence is not 1 to 15 decimal digits.
std::optional<std::string> secondary_call_event(std::string_view window_id, std::string_view message,
                                                std::string_view origin, call_routes& routes);

}  // namespace vorlix::bridge
