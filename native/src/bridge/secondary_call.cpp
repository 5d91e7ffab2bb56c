#include "bridge/secondary_call.h"

#include "text/text.h"

namespace vorlix::bridge {

std::optional<secondary_message> split_secondary_message(std::string_view message) {
  const std::size_t colon = message.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 15) return std::nullopt;
  const std::string_view seq = message.substr(0, colon);
  if (seq.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return secondary_message{seq, message.substr(colon + 1)};
}

std::optional<std::string> secondary_call_event(std::string_view window_id, std::string_view message,
                                                std::string_view origin, call_routes& routes) {
  std::optional<secondary_message> m = split_secondary_message(message);
  if (!m) return std::nullopt;
  std::string line = "CALL ";
  line.append(routes.issue(window_id, m->seq)).append(" [");
  line += text::json_quote(m->payload);
  line += ",";
  line += text::json_quote(origin);
  line += "]";
  return line;
}

}  // namespace vorlix::bridge
