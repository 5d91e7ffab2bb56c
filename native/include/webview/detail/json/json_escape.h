// The engine's JSON string escaper, used for the binding and result scripts it
// builds. Sizes the output exactly before writing it.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace webview::detail {

namespace json_detail {
// Always on: a wrong size means the two passes disagree about an escape.
inline void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "internal assertion failed: %s\n", what);
  std::abort();
}
}  // namespace json_detail

inline std::string json_escape(std::string_view s, bool add_quotes = true) {
  std::size_t required_length = add_quotes ? 2 : 0;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': case '\\': case '\b': case '\t': case '\n': case '\f': case '\r':
        required_length += 2;
        break;
      default:
        required_length += c < 0x20 ? 6 : 1;
    }
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string result;
  result.reserve(required_length);
  if (add_quotes) result.push_back('"');
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    char letter = 0;
    switch (c) {
      case '"': letter = '"'; break;
      case '\\': letter = '\\'; break;
      case '\b': letter = 'b'; break;
      case '\t': letter = 't'; break;
      case '\n': letter = 'n'; break;
      case '\f': letter = 'f'; break;
      case '\r': letter = 'r'; break;
      default: break;
    }
    if (letter) {
      result.push_back('\\');
      result.push_back(letter);
    } else if (c < 0x20) {
      result += "\\u00";
      result.push_back(hex[c >> 4]);
      result.push_back(hex[c & 0xF]);
    } else {
      result.push_back(ch);
    }
  }
  if (add_quotes) result.push_back('"');
  json_detail::check(required_length == result.size(), "required_length == result.size()");
  return result;
}

}  // namespace webview::detail
