// What a page's request for a new window turns into: the popups policy, the action a
// question's answer picks, the id of a new popup window and its size. Pure.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vorlix::webviews::popups {

struct popup_policy {
  bool windows = false;        // only the exact text "window"
  std::string default_answer;  // the question's default when no window is made
};
// The text of VORLIX_POPUPS; empty means "external".
popup_policy read_policy(std::string_view text);

enum class popup_action { window, external, deny };
const char* action_word(popup_action action);

// No window was made: the answer when it is "external" or "deny", else the default when
// it is one of those, else "external".
popup_action action_without_window(std::string_view answer, std::string_view default_answer);
// A popup window waits: "external" or "deny" as answered, anything else shows it.
popup_action action_for_window(std::string_view answer);

// Only http and https URLs are ever handed to the system's handler.
bool is_web_url(std::string_view url);

// "popup" + the next value of the process's counter that no window has taken yet.
std::string next_popup_id(std::uint64_t& counter, const std::function<bool(const std::string&)>& taken);

inline constexpr int default_width = 900;
inline constexpr int default_height = 600;
inline constexpr int min_width = 120;
inline constexpr int min_height = 90;

struct logical_size {
  int width = default_width;
  int height = default_height;
  bool operator==(const logical_size&) const = default;
};
// The page's requested size in logical pixels: a width under 120 or a height under 90 gives
// 900 x 600 (one small side would make a strip), as does no size at all.
logical_size popup_size(bool has_size, std::uint32_t width, std::uint32_t height);

}  // namespace vorlix::webviews::popups
