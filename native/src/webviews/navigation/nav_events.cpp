/*
 * Formats the navigation event lines and sorts web error numbers into texts. The window, URL and
 * error of a NAV line pass through JSON quoting, while NAVQ is plain text split by spaces and
 * tabs. Nothing here keeps state.
 */
#include "webviews/navigation/nav_events.h"

#include "text/text.h"

namespace vorlix::webviews::navigation {

namespace {
// substr clamps to the length of s, so a URL shorter than the prefix simply compares unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
}  // namespace

bool reported_url(std::string_view url) {
  return url.empty() || url == "about:blank" || starts_with(url, "http://") || starts_with(url, "https://") ||
         starts_with(url, "file://");
}

std::optional<std::string> nav_event(std::string_view window, std::string_view kind, std::string_view url,
                                     std::optional<std::string_view> error) {
  if (!reported_url(url)) return std::nullopt;
  // kind goes in without quoting, so it must be a plain word with no quote or backslash.
  std::string line = "NAV {\"window\":" + text::json_quote(window) + ",\"kind\":\"" + std::string(kind) +
                     "\",\"url\":" + text::json_quote(url);
  if (error) line += ",\"error\":" + text::json_quote(*error);
  line += "}";
  return line;
}

std::string navq_event(std::string_view question_id, std::string_view window, std::string_view url,
                       std::string_view frame) {
  // Question n3 for window main gives "NAVQ n3 main", a tab, the URL, a tab and the frame.
  std::string line = "NAVQ ";
  line.append(question_id).append(" ").append(window).append("\t").append(url).append("\t").append(frame);
  return line;
}

std::string web_error_text(int status) {
  if (status >= 1 && status <= 5) return "certificate error";
  switch (status) {
    case 7: return "timeout";
    case 8: return "invalid server response";
    case 10: return "connection reset";
    case 11: return "internet disconnected";
    case 12: return "cannot connect";
    case 13: return "host name not resolved";
    // A number without its own text keeps its value: 6 becomes "web error 6".
    default: return "web error " + std::to_string(status);
  }
}

bool ignored_web_error(int status) { return status == 9 || status == 14; }

}  // namespace vorlix::webviews::navigation
