/*
 * Cuts arguments out of a line by offset. The string_view results point into the caller's line and
 * must not outlive it, while the std::string results are copies.
 */
#include "wire/row_parsing.h"

namespace vorlix::wire::rows {

std::string_view after(std::string_view line, std::size_t n) {
  return line.size() > n ? line.substr(n) : std::string_view{};
}

std::optional<std::pair<std::string_view, std::string_view>> split_space(std::string_view line,
                                                                          std::size_t pos) {
  if (pos > line.size()) return std::nullopt;
  std::size_t sp = line.find(' ', pos);
  if (sp == std::string_view::npos) return std::nullopt;
  // A space at the very end is fine: sp + 1 then equals the size, and substr returns an empty
  // second part.
  return std::pair{line.substr(pos, sp - pos), line.substr(sp + 1)};
}

std::pair<std::string_view, std::string_view> split_or_whole(std::string_view line, std::size_t pos) {
  if (auto p = split_space(line, pos)) return *p;
  return {after(line, pos), std::string_view{}};
}

std::string next_word(std::string_view line, std::size_t pos) {
  std::string_view rest = after(line, pos);
  // Without a space, find returns npos and substr takes the whole rest.
  return std::string(rest.substr(0, rest.find(' ')));
}

std::string field(const std::vector<std::string>& f, std::size_t i) { return i < f.size() ? f[i] : std::string(); }

// The line must be longer than token_len, as prefix_sep ensures, because the separator is read
// unchecked. With length 5, "TITLE@w2 Hi" gives "w2" and "Hi", while "TITLE Hi" gives the fallback
// and "Hi".
std::optional<std::pair<std::string, std::string_view>> targeted(std::string_view line, std::size_t token_len,
                                                                 std::string_view fallback) {
  if (line[token_len] == ' ') return std::pair{s(fallback), line.substr(token_len + 1)};
  auto p = split_space(line, token_len + 1);
  if (!p) return std::nullopt;
  return std::pair{s(p->first), p->second};
}

}  // namespace vorlix::wire::rows
