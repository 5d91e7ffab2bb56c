// Cutting UTF-16 to a fixed buffer's size without leaving half a character behind.
#include "text/text.h"

namespace vorlix::text {

std::wstring cut_utf16(std::wstring_view s, std::size_t max_units) {
  if (s.size() <= max_units) return std::wstring(s);
  std::size_t n = max_units;
  // A high surrogate at the end would lose its partner and show as U+FFFD.
  if (n > 0 && (static_cast<unsigned>(s[n - 1]) & 0xFC00) == 0xD800) --n;
  return std::wstring(s.substr(0, n));
}

}  // namespace vorlix::text
