// Dotted version text ("120.0.2210.91") as four numbers for comparing runtimes.
#include <limits>

#include "text/text.h"

namespace vorlix::text {

namespace {
// Reads the leading number and ignores what follows its digits, so "91-beta" gives 91.
std::uint32_t component(std::wstring_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
  if (i < s.size() && s[i] == L'+') ++i;
  if (i == s.size() || s[i] < L'0' || s[i] > L'9') return 0;  // no number, or negative
  std::uint64_t v = 0;
  for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) {
    v = v * 10 + static_cast<std::uint64_t>(s[i] - L'0');
    // Checking after every digit keeps v far below the 64-bit limit; 4294967296 is one too large
    // and gives 0.
    if (v > std::numeric_limits<std::uint32_t>::max()) return 0;
  }
  return static_cast<std::uint32_t>(v);
}
}  // namespace

std::array<std::uint32_t, 4> version_components(std::wstring_view version) {
  std::array<std::uint32_t, 4> out{};
  for (std::size_t n = 0; n < out.size(); ++n) {
    std::size_t dot = version.find(L'.');
    // Without a dot, substr takes all the remaining text. "120.0" fills two slots and the others
    // stay 0; a fifth component is ignored.
    out[n] = component(version.substr(0, dot));
    if (dot == std::wstring_view::npos) break;
    version.remove_prefix(dot + 1);
  }
  return out;
}

}  // namespace vorlix::text
