/*
 * Chooses the caption and the leave-page text for dialogs raised by a page.
 */
#include "services/dialogs/script_dialogs.h"

#include "bridge/origin.h"

namespace vorlix::services::dialogs {

std::string script_dialog_caption(std::string_view page_uri, std::string_view app_title) {
  std::string origin = bridge::origin_of(page_uri);
  std::size_t sep = origin.find("://");
  if (sep == std::string::npos || sep + 3 == origin.size()) return std::string(app_title);
  return origin.substr(sep + 3);
}

std::string leave_page_text(std::string_view message) {
  return message.empty() ? std::string("Changes you made may not be saved.") : std::string(message);
}

}  // namespace vorlix::services::dialogs
