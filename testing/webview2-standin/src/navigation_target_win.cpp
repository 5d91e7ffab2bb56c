/*
 * Judges a navigation's URI by its text, with one look at the file system at the end.
 * navigable_uri checks the scheme, control characters and, for http and https, the authority.
 * file_url_path cuts off query and fragment, tells drive from server by the slash count, and only
 * then decodes escapes. missing_file asks Windows about the path this gives. No state is kept
 * between calls.
 */
#include "navigation_target.h"

#include <windows.h>

#include <cwctype>

namespace vorlix::standin {

namespace {

bool starts_with_ci(const std::wstring& s, const wchar_t* prefix) {
  std::size_t n = wcslen(prefix);
  return s.size() >= n && _wcsnicmp(s.c_str(), prefix, n) == 0;
}

int hex_value(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// %XX escapes are UTF-8 bytes; anything else is taken as it stands.
std::wstring percent_decoded(const std::wstring& s) {
  std::wstring out;
  std::string bytes;
  // Converts a whole run of escapes at once, since one character may take several bytes: %C3%A9
  // gathers C3 A9 and becomes one é, which neither byte yields alone.
  auto flush = [&] {
    if (bytes.empty()) return;
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), w.data(), n);
    out += w;
    bytes.clear();
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The size test keeps both digits inside the string; a cut-off escape such as a final %4 stays
    // as text.
    if (s[i] == L'%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
      i += 2;
      continue;
    }
    flush();
    out.push_back(s[i]);
  }
  flush();
  return out;
}

}  // namespace

bool navigable_uri(const std::wstring& uri) {
  std::size_t colon = uri.find(L':');
  if (colon == std::wstring::npos || colon == 0 || !iswalpha(uri[0])) return false;
  for (std::size_t i = 1; i < colon; ++i)
    if (!iswalnum(uri[i]) && uri[i] != L'+' && uri[i] != L'-' && uri[i] != L'.') return false;
  for (wchar_t c : uri)
    if (c < 0x20 || c == 0x7F) return false;
  if (starts_with_ci(uri, L"http://") || starts_with_ci(uri, L"https://")) {
    std::size_t host = uri.find(L"//") + 2;
    std::size_t end = uri.find_first_of(L"/?#", host);
    std::wstring authority = uri.substr(host, end == std::wstring::npos ? std::wstring::npos : end - host);
    std::size_t at = authority.rfind(L'@');
    if (at != std::wstring::npos) authority.erase(0, at + 1);
    if (authority.empty() || authority.front() == L':') return false;
    for (wchar_t c : authority)
      if (c == L' ' || c == L'<' || c == L'>' || c == L'\\' || c == L'^' || c == L'|') return false;
  } else if (starts_with_ci(uri, L"http:") || starts_with_ci(uri, L"https:")) {
    return false;  // no authority at all
  }
  return true;
}

std::optional<std::wstring> file_url_path(const std::wstring& uri) {
  if (!starts_with_ci(uri, L"file:")) return std::nullopt;
  std::wstring rest = uri.substr(5);
  std::size_t cut = rest.find_first_of(L"?#");
  if (cut != std::wstring::npos) rest.resize(cut);
  for (auto& c : rest)
    if (c == L'\\') c = L'/';
  // Slashes after the scheme: three or more before a drive letter, two before a server.
  std::size_t slashes = 0;
  while (slashes < rest.size() && rest[slashes] == L'/') ++slashes;
  std::wstring body = rest.substr(slashes);
  std::wstring path;
  bool drive = body.size() >= 2 && iswalpha(body[0]) && (body[1] == L':' || body[1] == L'|') &&
               (body.size() == 2 || body[2] == L'/');
  if (drive && slashes >= 1 && slashes != 2) {
    path = body;
    path[1] = L':';
  } else if (slashes == 2 || slashes == 4) {
    if (starts_with_ci(body, L"localhost/") && slashes == 2) return file_url_path(L"file:///" + body.substr(10));
    path = L"//" + body;
  } else {
    return std::nullopt;
  }
  // Decoded after the cut at ? and #, so %23 ends up as a # in the file name and starts no
  // fragment.
  path = percent_decoded(path);
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

bool missing_file(const std::wstring& uri) {
  std::optional<std::wstring> path = file_url_path(uri);
  if (!path) return starts_with_ci(uri, L"file:");
  return GetFileAttributesW(path->c_str()) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace vorlix::standin
