#include "services/notifications/balloon_text.h"

#include "text/text.h"

namespace vorlix::services::notifications {

std::wstring cut_utf16(std::wstring_view s, std::size_t max) {
  if (s.size() <= max) return std::wstring(s);
  std::size_t n = max;
  if (n > 0 && (s[n - 1] & 0xFC00) == 0xD800) --n;  // a high surrogate whose partner is cut off
  return std::wstring(s.substr(0, n));
}

balloon_texts balloon_texts_of(std::string_view title, std::string_view body, std::string_view subtitle) {
  std::string text = subtitle.empty() ? std::string(body) : std::string(subtitle) + "\n" + std::string(body);
  // An empty text takes the balloon away: the title is said once, as the text.
  if (text.empty()) return {std::wstring(), cut_utf16(text::utf8_to_utf16(title), balloon_text_max)};
  return {cut_utf16(text::utf8_to_utf16(title), balloon_title_max),
          cut_utf16(text::utf8_to_utf16(text), balloon_text_max)};
}

}  // namespace vorlix::services::notifications
