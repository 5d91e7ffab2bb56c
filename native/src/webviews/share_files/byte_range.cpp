/*
 * Interprets a Range header against a known file size. Each parsing step removes what it has read
 * from the front of the view, and whatever does not fit returns the whole file.
 */
#include "webviews/share_files/byte_range.h"

#include <limits>

namespace vorlix::webviews::share_files {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Leading decimal digits, saturating at the largest value; false when there are none.
bool read_number(std::string_view& s, std::uint64_t& value) {
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  std::size_t i = 0;
  value = 0;
  for (; i < s.size() && is_digit(s[i]); ++i) {
    const unsigned digit = static_cast<unsigned>(s[i] - '0');
    // Tests before multiplying, so the value cannot wrap: 1844674407370955161 followed by 5 gives
    // exactly the maximum, followed by 6 it saturates.
    value = value > (max - digit) / 10 ? max : value * 10 + digit;
  }
  s.remove_prefix(i);
  return i > 0;
}

void skip_spaces(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

}  // namespace

byte_range select_range(std::string_view header, std::uint64_t size) {
  const byte_range whole{false, 0, size};
  constexpr std::string_view unit = "bytes=";
  if (header.substr(0, unit.size()) != unit) return whole;
  std::string_view s = header.substr(unit.size());
  skip_spaces(s);
  // A suffix range ("-500", "-0") and several ranges are answered with the whole file.
  if (s.find(',') != std::string_view::npos) return whole;
  std::uint64_t first = 0;
  if (!read_number(s, first)) return whole;
  skip_spaces(s);
  // An absent end stays at the maximum and is cut to the last byte below.
  std::uint64_t end = std::numeric_limits<std::uint64_t>::max();
  if (!s.empty()) {
    if (s.front() != '-') return whole;
    s.remove_prefix(1);
    skip_spaces(s);
    if (!s.empty() && !read_number(s, end)) return whole;
    skip_spaces(s);
    if (!s.empty()) return whole;
  }
  // Also catches an empty file, so size - 1 cannot wrap.
  if (first >= size) return whole;
  const std::uint64_t last = size - 1;
  // For size 1000, "bytes=200-499" gives 300 bytes from 200, "bytes=900-" gives 100, and
  // "bytes=200-100" gives the 800 up to the end.
  if (end < first || end > last) end = last;
  return {true, first, end - first + 1};
}

}  // namespace vorlix::webviews::share_files
