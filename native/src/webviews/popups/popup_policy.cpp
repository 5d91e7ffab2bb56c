#include "webviews/popups/popup_policy.h"

#include <limits>

namespace vorlix::webviews::popups {

popup_policy read_policy(std::string_view text) {
  if (text.empty()) return {false, "external"};
  if (text == "window") return {true, "window"};
  return {false, std::string(text)};
}

const char* action_word(popup_action action) {
  switch (action) {
    case popup_action::window: return "window";
    case popup_action::deny: return "deny";
    case popup_action::external: break;
  }
  return "external";
}

namespace {

bool final_word(std::string_view s, popup_action& action) {
  if (s == "external") return action = popup_action::external, true;
  if (s == "deny") return action = popup_action::deny, true;
  return false;
}

}  // namespace

popup_action action_without_window(std::string_view answer, std::string_view default_answer) {
  popup_action action = popup_action::external;
  // The answer is tried first and a miss leaves action untouched, so "window" with default "deny"
  // gives deny.
  if (final_word(answer, action) || final_word(default_answer, action)) return action;
  return popup_action::external;
}

popup_action action_for_window(std::string_view answer) {
  popup_action action = popup_action::window;
  final_word(answer, action);
  return action;
}

bool is_web_url(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

std::string next_popup_id(std::uint64_t& counter, const std::function<bool(const std::string&)>& taken) {
  for (;;) {
    // The counter also moves past taken ids: from 0 with popup1 taken, this returns popup2 and
    // leaves it at 2.
    std::string id = "popup" + std::to_string(++counter);
    if (!taken || !taken(id)) return id;
  }
}

namespace {

int logical(std::uint32_t v) {
  // Clamping comes before the cast: 4294967295 would otherwise turn into -1 and be replaced by the
  // default size.
  constexpr auto max = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
  return static_cast<int>(v > max ? max : v);
}

}  // namespace

logical_size popup_size(bool has_size, std::uint32_t width, std::uint32_t height) {
  if (!has_size) return {};
  const int w = logical(width), h = logical(height);
  if (w < min_width || h < min_height) return {};
  return {w, h};
}

}  // namespace vorlix::webviews::popups
