/*
 * Sends an accepted main-window call to the backend, answers a refused one at once with an error
 * through the reply route, and drops a malformed or repeated one with a debug line.
 */
#include "bridge/page_call_win.h"

#include "bridge/call_policy.h"
#include "bridge/page_call.h"
#include "bridge/reply_routing.h"
#include "platform/debug_log.h"
#include "wire/link.h"

namespace vorlix::bridge {

void on_page_invoke(const std::string& id, const std::string* request) {
  bool refused = false;
  std::optional<std::string> line =
      call_event(id, request, engine::main_page_log(), page_call_routes(), policy::page_policy(), refused);
  // Tested first, since a refused call leaves line empty as well.
  if (refused) {
    platform::debug_line("launcher: page call refused by the policy: main window\n");
    route_reply(id, 1, refused_call_reply);
    return;
  }
  if (!line) {
    platform::debug_line("launcher: page call dropped: bad id, id in use or no payload string\n");
    return;
  }
  if (platform::debugging()) {
    // Skips "CALL ", the id and one space: 5 + 4 + 1 = 10 characters for a 4-digit id.
    std::string_view args = std::string_view(*line).substr(6 + id.size());
    platform::debug_line("launcher: CALL %s %.*s\n", id.c_str(), static_cast<int>(args.size()), args.data());
  }
  wire::send_line_nowait(*line);
}

}  // namespace vorlix::bridge
