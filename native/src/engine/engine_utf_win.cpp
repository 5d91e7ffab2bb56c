/*
 * Converts between UTF-8 and UTF-16 with two passes of the Windows call, one to measure and one to
 * fill, and returns empty text when either pass fails.
 */
#include <windows.h>

#include "engine/engine_utf.h"

namespace vorlix::engine {

std::wstring widen_strict(std::string_view s) {
  // The API takes the length as an int, so a longer input is refused before the cast. Passing the
  // length also keeps a terminator out of n.
  if (s.empty() || s.size() > 0x7FFFFFFF) return {};
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()),
                              nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()),
                          out.data(), n) != n) {
    return {};
  }
  return out;
}

std::string narrow_strict(std::wstring_view s) {
  if (s.empty() || s.size() > 0x7FFFFFFF) return {};
  int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()),
                              nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()),
                          out.data(), n, nullptr, nullptr) != n) {
    return {};
  }
  return out;
}

}  // namespace vorlix::engine
