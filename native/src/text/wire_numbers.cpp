// Numbers inside wire commands, read the way atoi/atof/sscanf read them, but
// saturating instead of overflowing.
#include <cstdlib>
#include <limits>
#include <optional>

#include "text/text.h"

namespace vorlix::text {

namespace {
bool c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Leading white space, optional sign, digits. Nothing when there are no digits.
std::optional<int> scan_int(std::string_view s, std::size_t& pos) {
  std::size_t i = pos;
  while (i < s.size() && c_space(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
  constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (v < limit) v = v * 10 + (s[i] - '0');
  }
  if (v > limit) v = limit;
  pos = i;
  if (negative) return static_cast<int>(-v);
  return static_cast<int>(v == limit ? limit - 1 : v);
}
}  // namespace

int wire_atoi(std::string_view s) {
  std::size_t pos = 0;
  return scan_int(s, pos).value_or(0);
}

double wire_atof(std::string_view s) {
  std::string copy(s);  // strtod needs a terminated string
  return std::strtod(copy.c_str(), nullptr);
}

void scan_pair(std::string_view s, char separator, int& a, int& b) {
  std::size_t pos = 0;
  auto first = scan_int(s, pos);
  if (!first) return;
  a = *first;
  if (separator == ' ') {
    // A space in a scanf pattern matches any run of white space, none included;
    // the second %d skips white space anyway.
  } else {
    if (pos >= s.size() || s[pos] != separator) return;
    ++pos;
  }
  if (auto second = scan_int(s, pos)) b = *second;
}

}  // namespace vorlix::text
