// The texts of the navigation events: "NAV" progress lines and "NAVQ" questions.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vorlix::webviews::navigation {

// Only empty, about:blank, http(s) and file URLs are reported.
bool reported_url(std::string_view url);

// "NAV " + {"window","kind","url"[,"error"]}; nothing for a URL that is not reported.
// kind is one of start, commit, finish, fail, crash.
std::optional<std::string> nav_event(std::string_view window, std::string_view kind, std::string_view url,
                                     std::optional<std::string_view> error = std::nullopt);

// "NAVQ " + id + " " + window TAB url TAB frame ("main", or empty for a scheme question).
std::string navq_event(std::string_view question_id, std::string_view window, std::string_view url,
                       std::string_view frame);

// The failure text of a WebView2 web error status.
std::string web_error_text(int status);

// Statuses of navigations the launcher cancelled itself: not reported.
bool ignored_web_error(int status);

}  // namespace vorlix::webviews::navigation
