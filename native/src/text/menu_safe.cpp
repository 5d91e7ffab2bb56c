// Text for menus and dialogs, where a lone "&" would mark a mnemonic.
#include "text/text.h"

namespace vorlix::text {

std::wstring menu_safe_utf16(std::string_view s, std::wstring_view fallback) {
  if (s.empty()) return std::wstring(fallback);
  std::wstring wide = utf8_to_utf16(s);
  std::wstring out;
  out.reserve(wide.size());
  for (wchar_t c : wide) {
    out.push_back(c);
    if (c == L'&') out.push_back(L'&');
  }
  return out;
}

}  // namespace vorlix::text
