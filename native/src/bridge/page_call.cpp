/*
 * Turns a main-window page call into a CALL line for the backend. The logged message gives the
 * source URL and document; the origin comes from that URL and is put beside the payload, and the
 * call is entered in the routes before the policy judges it. An empty result means no line, and
 * refused tells a policy refusal from the other causes.
 */
#include "bridge/page_call.h"

#include "bridge/call_policy.h"
#include "bridge/origin.h"
#include "webview/detail/json/json_lookup.h"
#include "text/text.h"

namespace vorlix::bridge {

bool valid_page_call_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

std::optional<std::string> with_origin(std::string_view args, std::string_view origin) {
  const std::size_t start = args.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || args[start] != '[') return std::nullopt;
  // The scanner checks the string it returns (escapes, UTF-8, no control bytes).
  std::optional<std::string_view> payload = webview::detail::json_lookup(args, 0);
  // The payload keeps its quotes and escapes: ["x",5] with the origin null becomes ["x","null"].
  if (!payload || payload->size() < 2 || payload->front() != '"') return std::nullopt;
  return "[" + std::string(*payload) + "," + text::json_quote(origin) + "]";
}

std::optional<std::string> call_event(std::string_view id, const std::string* request, engine::page_message_log& log,
                                      call_routes& routes) {
  bool refused = false;
  return call_event(id, request, log, routes, policy::policy_book{}, refused);
}

std::optional<std::string> call_event(std::string_view id, const std::string* request, engine::page_message_log& log,
                                      call_routes& routes, const policy::policy_book& policy, bool& refused) {
  refused = false;
  // Comes before the id check, so that a call with a bad id does not leave the log untrimmed.
  std::optional<engine::page_message_log::logged_call> logged = log.take_call(id, invoke_binding);
  if (!valid_page_call_id(id)) return std::nullopt;
  std::string origin = logged && !logged->source.empty() ? origin_of(logged->source) : "null";
  std::optional<std::string> args = with_origin(request ? *request : std::string_view(), origin);
  if (!args) return std::nullopt;
  // Comes before the policy check because a refused call is answered too, and its rejection needs
  // the document recorded here.
  if (!routes.issue_main(id, logged ? logged->document : routes.main_document())) return std::nullopt;
  const std::string payload = webview::detail::json_unquote(*args, 0);
  if (!call_allowed(policy, "main", logged ? logged->source : std::string(), payload)) {
    refused = true;
    return std::nullopt;
  }
  return "CALL " + std::string(id) + " " + *args;
}

}  // namespace vorlix::bridge
