// Quoting that CommandLineToArgvW undoes exactly, for starting child programs.
#include "text/text.h"

namespace vorlix::text {

std::wstring cmdline_quote(std::wstring_view arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring_view::npos) return std::wstring(arg);
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
    } else if (c == L'"') {
      // 2n+1 backslashes before a quote give n backslashes and a literal quote.
      out.append(backslashes + 1, L'\\');
      backslashes = 0;
    } else {
      backslashes = 0;
    }
    out.push_back(c);
  }
  // Backslashes before the closing quote must be doubled or they would escape it.
  out.append(backslashes, L'\\');
  out.push_back(L'"');
  return out;
}

}  // namespace vorlix::text
