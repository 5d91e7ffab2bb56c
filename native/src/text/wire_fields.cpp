// Cutting wire command arguments: TAB-separated fields, backslash escapes, words.
#include <stdexcept>

#include "text/text.h"

namespace vorlix::text {

std::string wire_unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // A backslash at the very end has nothing to escape and is kept.
    if (c != '\\' || i + 1 == s.size()) {
      out.push_back(c);
      continue;
    }
    // Consumes the escaped character too, so the second of two backslashes cannot start another
    // escape.
    char e = s[++i];
    out.push_back(e == 'r' ? '\r' : e == 't' ? '\t' : e == 'n' ? '\n' : e);
  }
  return out;
}

std::vector<std::string> tab_split(std::string_view s) {
  std::vector<std::string> out;
  for (;;) {
    std::size_t tab = s.find('\t');
    // Stored before the exit test, so a trailing TAB adds an empty last field and empty input
    // gives one empty field.
    out.emplace_back(s.substr(0, tab));
    if (tab == std::string_view::npos) return out;
    s.remove_prefix(tab + 1);
  }
}

std::string next_word(std::string_view s, std::size_t pos) {
  // A position equal to the size is allowed and gives an empty word.
  if (pos > s.size()) throw std::out_of_range("next_word: position past the end");
  std::string_view rest = s.substr(pos);
  return std::string(rest.substr(0, rest.find(' ')));
}

}  // namespace vorlix::text
