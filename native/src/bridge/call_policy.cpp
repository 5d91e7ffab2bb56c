#include "bridge/call_policy.h"

#include "webview/detail/json/json_lookup.h"

namespace vorlix::bridge {

namespace {

// How many top-level keys of the object read "method", or -1 when a key is escaped (it
// could read "method" once decoded) or the text is not an object. One pass.
int method_keys(std::string_view text) {
  std::size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos || text[i] != '{') return -1;
  int depth = 0, count = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) return count;
    } else if (c == '"') {
      const std::size_t start = i + 1;
      bool escaped = false;
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') escaped = true, ++i;
      if (i >= text.size()) return -1;
      if (depth != 1) continue;
      const std::size_t next = text.find_first_not_of(" \t\r\n", i + 1);
      if (next == std::string_view::npos || text[next] != ':') continue;  // a value, not a key
      if (escaped) return -1;
      if (text.substr(start, i - start) == "method") ++count;
    }
  }
  return -1;
}

}  // namespace

// The backend's JSON parser keeps the last of repeated keys and decodes escaped ones, so
// anything but one plain "method" key with a string value names no method here.
std::string method_of(std::string_view payload) {
  if (method_keys(payload) != 1) return {};
  std::optional<std::string_view> found = webview::detail::json_lookup(payload, "method");
  if (!found || found->empty() || found->front() != '"') return {};
  return webview::detail::json_unquote(payload, "method");
}

bool call_allowed(const policy::policy_book& book, std::string_view window, std::string_view source_url,
                  std::string_view payload) {
  if (!book.declared(window)) return true;
  return book.allows_call(window, source_url, method_of(payload));
}

}  // namespace vorlix::bridge
