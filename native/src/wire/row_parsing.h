// What the command table is made of, and the small cutting helpers every row parser
// uses. Rows are tested in order; the first whose test passes decides the line, even
// when its arguments then turn out to be incomplete.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::wire {

enum class test { prefix, exact, prefix_sep };  // prefix_sep: token, then ' ' or '@'
enum class guard { none, menu_block, any_block };

using row_parser = command (*)(std::string_view line, builder& blocks);

struct row {
  std::string_view token;
  test kind;
  guard when;
  row_parser parse;
};

namespace rows {

// The argument text after a token of length n (the token's own space included in n).
std::string_view after(std::string_view line, std::size_t n);
// "id up to the first space (required)": the first space at or after pos splits the line.
std::optional<std::pair<std::string_view, std::string_view>> split_space(std::string_view line,
                                                                          std::size_t pos);
// As split_space, but without a space the whole rest is the first part.
std::pair<std::string_view, std::string_view> split_or_whole(std::string_view line, std::size_t pos);
// From pos up to the next space or the end.
std::string next_word(std::string_view line, std::size_t pos);
// Field i, or "" when there are fewer.
std::string field(const std::vector<std::string>& fields, std::size_t i);
// Forms "TOKEN text" and "TOKEN@window text": the window (or the fallback) and the text.
std::optional<std::pair<std::string, std::string_view>> targeted(std::string_view line, std::size_t token_len,
                                                                 std::string_view fallback);
inline std::string s(std::string_view v) { return std::string(v); }

// The same cuts, after a command word instead of a position: the word is the row's token
// ("DLG ", its space included, or "EVAL" before a separator), so no row counts letters.
inline std::string_view after(std::string_view line, std::string_view word) { return after(line, word.size()); }
inline std::optional<std::pair<std::string_view, std::string_view>> split_space(std::string_view line,
                                                                                 std::string_view word) {
  return split_space(line, word.size());
}
inline std::pair<std::string_view, std::string_view> split_or_whole(std::string_view line, std::string_view word) {
  return split_or_whole(line, word.size());
}
inline std::optional<std::pair<std::string, std::string_view>> targeted(std::string_view line, std::string_view word,
                                                                        std::string_view fallback) {
  return targeted(line, word.size(), fallback);
}

// "WORD id rest": a record T{id, rest}; nothing without the space after the id.
template <class T>
command id_and_rest(std::string_view line, std::string_view word) {
  auto p = split_space(line, word);
  if (!p) return {};
  return T{s(p->first), s(p->second)};
}

}  // namespace rows

}  // namespace vorlix::wire
