#include "windows/ops/wire_scan.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace vorlix::windows {

namespace {
bool c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
void skip_space(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && c_space(s[pos])) ++pos;
}
}  // namespace

std::optional<int> scan_int(std::string_view s, std::size_t& pos) {
  std::size_t i = pos;
  skip_space(s, i);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // Past 2147483648 further digits are consumed but not added: 99999999999 stops growing at
    // 9999999999, which fits in v and comes out as INT_MAX.
    if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (s[i] - '0');
  }
  pos = i;
  // For -2147483648, v is exactly INT_MAX + 1, so it is negated in 64 bits and still fits an int.
  if (negative) return v > static_cast<long long>(INT_MAX) + 1 ? INT_MIN : static_cast<int>(-v);
  return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

std::optional<double> scan_double(std::string_view s, std::size_t& pos) {
  std::size_t i = pos;
  skip_space(s, i);
  std::string copy(s.substr(i));  // strtod needs a terminated string
  char* end = nullptr;
  double v = std::strtod(copy.c_str(), &end);
  if (end == copy.c_str() || !std::isfinite(v)) return std::nullopt;
  pos = i + static_cast<std::size_t>(end - copy.c_str());
  return v;
}

std::optional<std::string> scan_word(std::string_view s, std::size_t& pos, std::size_t max) {
  std::size_t i = pos;
  skip_space(s, i);
  std::size_t start = i;
  while (i < s.size() && i - start < max && !c_space(s[i])) ++i;
  if (i == start) return std::nullopt;
  pos = i;
  return std::string(s.substr(start, i - start));
}

bool scan_literal(std::string_view s, std::size_t& pos, char c) {
  if (c == ' ') {
    skip_space(s, pos);
    return true;
  }
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

}  // namespace vorlix::windows
