/*
 * Builds the wire lines for notification clicks and buttons; activation_line chooses between the
 * two by the prefix of the toast's arguments.
 */
#include "services/notifications/notify_events.h"

#include "services/notifications/toast_xml.h"

namespace vorlix::services::notifications {

std::string notifyclick_line(std::string_view id) { return "NOTIFYCLICK " + std::string(id); }

std::string notifyaction_line(std::string_view id, std::string_view action, std::string_view reply) {
  std::string line = "NOTIFYACTION ";
  line += id;
  line += '\t';
  line += action;
  line += '\t';
  // Escaping the backslash itself keeps a typed backslash followed by "n" distinct from a real
  // line feed.
  for (char c : reply) {
    switch (c) {
      case '\\': line += "\\\\"; break;
      case '\n': line += "\\n"; break;
      case '\t': line += "\\t"; break;
      case '\r': line += "\\r"; break;
      default: line.push_back(c);
    }
  }
  return line;
}

std::string activation_line(std::string_view id, std::string_view arguments, std::string_view reply) {
  // substr clamps to the text's length, so arguments shorter than the prefix simply compare
  // unequal. "action:open" reports the action "open".
  if (arguments.substr(0, action_prefix.size()) != action_prefix) return notifyclick_line(id);
  return notifyaction_line(id, arguments.substr(action_prefix.size()), reply);
}

}  // namespace vorlix::services::notifications
