#include "services/notifications/balloon_text.h"

#include "text/text.h"

namespace vorlix::services::notifications {

balloon_texts balloon_texts_of(std::string_view title, std::string_view body, std::string_view subtitle) {
  std::string text = subtitle.empty() ? std::string(body) : std::string(subtitle) + "\n" + std::string(body);
  // An empty text takes the balloon away: the title is said once, as the text.
  if (text.empty()) return {std::wstring(), text::cut_utf16(text::utf8_to_utf16(title), balloon_text_max)};
  return {text::cut_utf16(text::utf8_to_utf16(title), balloon_title_max),
          text::cut_utf16(text::utf8_to_utf16(text), balloon_text_max)};
}

}  // namespace vorlix::services::notifications
