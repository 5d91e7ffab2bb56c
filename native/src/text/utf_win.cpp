// UTF-8 <-> UTF-16 through the Windows conversions (replacement character on bad input).
#include <windows.h>

#include "text/text.h"

namespace vorlix::text {

std::wstring utf8_to_utf16(std::string_view s) {
  // The Windows call treats a length of zero as an error, so empty input is answered here.
  if (s.empty()) return {};
  // This call only measures. n counts UTF-16 units without a terminator, because the input length
  // is given explicitly.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::string utf16_to_utf8(std::wstring_view s) {
  if (s.empty()) return {};
  // Measures in bytes; the second call must get the same input and flags for the size to fit.
  int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace vorlix::text
