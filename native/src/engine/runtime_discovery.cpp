/*
 * Turns the registry value that names a WebView2 runtime folder into the path of its DLL, or into
 * a result with found unset when the path is relative or the version too old.
 */
#include "webview/detail/backends/runtime_discovery.h"

#include "text/text.h"

namespace webview::detail {

bool is_absolute_path(std::wstring_view path) {
  auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
      path[1] == L':' && separator(path[2]))
    return true;
  // \\server\share\... or \\?\X:\...
  return path.size() >= 3 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
}

runtime_info runtime_from_client_value(std::wstring value) {
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  runtime_info info;
  if (!is_absolute_path(value)) return info;
  auto slash = value.find_last_of(L'\\');
  info.version = slash == std::wstring::npos ? std::wstring() : value.substr(slash + 1);
  // The folder name is the version; index 2 picks its third number, 1234 in 120.0.1234.5.
  if (vorlix::text::version_components(info.version)[2] < minimum_runtime_build) return info;
  info.dll_path = value;
  if (info.dll_path.empty() || (info.dll_path.back() != L'\\' && info.dll_path.back() != L'/')) {
    info.dll_path += L'\\';
  }
  info.dll_path += L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  info.kind = 0;
  info.found = true;
  return info;
}

}  // namespace webview::detail
