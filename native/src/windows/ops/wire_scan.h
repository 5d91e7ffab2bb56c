// sscanf-like reading of the numbers in a window operation, saturating at the int range,
// and the cut after an operation's word.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix::windows {

// %d: white space, sign, digits.
std::optional<int> scan_int(std::string_view s, std::size_t& pos);
// %lf: white space, then what strtod reads; NaN and +-inf (also an overflow such as 1e999)
// are refused: neither is a position.
std::optional<double> scan_double(std::string_view s, std::size_t& pos);
// %Ns: white space, then up to max non-space bytes.
std::optional<std::string> scan_word(std::string_view s, std::size_t& pos, std::size_t max);
// A literal byte of the pattern; a space matches any run of white space, none included.
bool scan_literal(std::string_view s, std::size_t& pos, char c);

// The text after `word` when `s` starts with it ("pos 1 2", "pos " gives "1 2").
inline std::optional<std::string_view> after_word(std::string_view s, std::string_view word) {
  if (!s.starts_with(word)) return std::nullopt;
  return s.substr(word.size());
}

}  // namespace vorlix::windows
