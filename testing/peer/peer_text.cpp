/*
 * Converts and builds strings for the peer tools: UTF-8 and UTF-16, pipe names, paths next to the
 * running executable, LF line ends and quoted arguments. The functions stand alone and return new
 * strings. The one state kept between calls is the atomic counter behind unique_pipe_name, so
 * threads can ask for names at the same time.
 */
#include <atomic>

#include "peer/peer.h"

namespace vorlix::peer {

std::string to_utf8(std::wstring_view s) {
  if (s.empty()) return {};
  // An explicit length keeps the terminator out of n; a zero length would be an error, hence the
  // early return above.
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring to_utf16(std::string_view s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::wstring unique_pipe_name(std::wstring_view prefix) {
  static std::atomic<unsigned> counter{0};
  // The process id separates processes, the counter separates calls, and the tick count separates
  // a later process that was given the same id.
  return L"\\\\.\\pipe\\" + std::wstring(prefix) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter) + L"-" + std::to_wstring(GetTickCount64());
}

std::wstring beside_me(std::wstring_view file_name) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A result equal to the buffer size means truncation, so 260 grows to 520 and on until the
    // path fits; a failed call gives 0 and leaves just file_name.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  path.resize(slash == std::wstring::npos ? 0 : slash + 1);
  return path + std::wstring(file_name);
}

std::string crlf_to_lf(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A lone CR stays, so CR CR LF becomes CR LF.
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    out.push_back(s[i]);
  }
  return out;
}

std::wstring quote_arg(std::wstring_view arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) return std::wstring(arg);
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: double them there.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

}  // namespace vorlix::peer
