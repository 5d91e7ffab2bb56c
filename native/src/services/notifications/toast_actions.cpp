/*
 * Cuts the action text into top-level objects and reads the few wanted fields from each by
 * searching for the quoted key. The objects are views into the caller's text, which must outlive
 * them; parse_actions copies what it keeps into strings of its own.
 */
#include "services/notifications/toast_actions.h"

namespace vorlix::services::notifications {

namespace {

std::size_t skip_blanks(std::string_view s, std::size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return i;
}

// Position just after the first colon that follows the quoted key, or npos.
std::size_t value_start(std::string_view object, std::string_view key) {
  std::string quoted;
  quoted.reserve(key.size() + 2);
  quoted.push_back('"');
  quoted.append(key);
  quoted.push_back('"');
  std::size_t at = object.find(quoted);
  if (at == std::string_view::npos) return at;
  // The search starts behind the closing quote, so a colon inside the key cannot match.
  std::size_t colon = object.find(':', at + quoted.size());
  if (colon == std::string_view::npos) return colon;
  return skip_blanks(object, colon + 1);
}

}  // namespace

std::vector<std::string_view> action_objects(std::string_view actions) {
  std::vector<std::string_view> out;
  int depth = 0;
  bool in_string = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    char c = actions[i];
    if (in_string) {
      // Stepping over the byte after a backslash keeps an escaped quote from ending the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '{') {
      // Only the outermost brace sets start. For {"a":{}} the depth runs 1, 2, 1, 0, and the
      // object is cut out whole at the final 0.
      if (depth++ == 0) start = i;
    } else if (c == '}' && depth > 0) {
      if (--depth == 0) out.push_back(actions.substr(start, i - start + 1));
    }
  }
  return out;
}

std::optional<std::string> string_field(std::string_view object, std::string_view key) {
  std::size_t i = value_start(object, key);
  if (i == std::string_view::npos || i >= object.size() || object[i] != '"') return std::nullopt;
  std::string out;
  for (++i; i < object.size(); ++i) {
    char c = object[i];
    if (c == '"') break;
    // A backslash that is the very last byte has nothing to escape and is kept as it is.
    if (c == '\\' && i + 1 < object.size()) {
      char e = object[++i];
      out.push_back(e == 'r' ? '\r' : e == 't' ? '\t' : e == 'n' ? '\n' : e);
      continue;
    }
    out.push_back(c);
  }
  return out;
}

bool is_reply_action(std::string_view object) {
  std::size_t i = value_start(object, "reply");
  // value_start returns npos or at most the object's size, so after the npos test substr cannot
  // throw.
  return i != std::string_view::npos && object.substr(i, 4) == "true";
}

std::vector<toast_action> parse_actions(std::string_view actions) {
  std::vector<toast_action> out;
  for (std::string_view object : action_objects(actions)) {
    auto id = string_field(object, "id");
    if (!id) continue;
    toast_action a;
    // The title is read before the id is moved from; in the other order the fallback would copy a
    // moved-from string.
    a.title = string_field(object, "title").value_or(*id);
    a.id = std::move(*id);
    a.reply = is_reply_action(object);
    a.placeholder = string_field(object, "placeholder").value_or("");
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace vorlix::services::notifications
