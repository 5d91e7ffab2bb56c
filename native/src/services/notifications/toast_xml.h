// The toast's XML document, as UTF-8. Every text from the backend goes through the one
// XML escape, so no title, body or action can add or close an element.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::services::notifications {

struct toast_content {
  std::string_view title, body, subtitle;
  bool sound = false;
  std::string_view actions;  // JSON text of the action list
};

std::string toast_xml(const toast_content& content);

// The activation arguments a button carries.
inline constexpr std::string_view action_prefix = "action:";

}  // namespace vorlix::services::notifications
