#include "bridge/secondary_call.h"

#include "text/text.h"

namespace vorlix::bridge {

std::optional<std::string> secondary_call_event(std::string_view window_id, std::string_view message,
                                                std::string_view origin, call_routes& routes) {
  const std::size_t colon = message.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 15) return std::nullopt;
  const std::string_view seq = message.substr(0, colon);
  if (seq.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::string line = "CALL ";
  line.append(routes.issue(window_id, seq)).append(" [");
  line += text::json_quote(message.substr(colon + 1));
  line += ",";
  line += text::json_quote(origin);
  line += "]";
  return line;
}

}  // namespace vorlix::bridge
