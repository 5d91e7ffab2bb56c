// The action list of a notification: the backend's JSON array cut into objects and read
// with a small string-field reader. Not a JSON parser: only string values of a few keys.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::services::notifications {

struct toast_action {
  std::string id;
  std::string title;  // the id when the object has no "title"
  bool reply = false;
  std::string placeholder;
  bool operator==(const toast_action&) const = default;
};

// The text of every top-level {...} object, nested braces included; braces inside JSON
// strings do not count. Anything outside braces is ignored.
std::vector<std::string_view> action_objects(std::string_view actions);

// The string value of "key" in one object: \r \t \n decoded, any other escaped byte
// stands for itself (\u is not decoded). Absent when the key, its colon or an opening
// quote is missing. An unterminated string yields what was collected.
std::optional<std::string> string_field(std::string_view object, std::string_view key);

// "reply" whose value (after the first colon that follows, spaces and tabs skipped)
// begins with "true".
bool is_reply_action(std::string_view object);

// Objects without a string "id" are skipped.
std::vector<toast_action> parse_actions(std::string_view actions);

}  // namespace vorlix::services::notifications
