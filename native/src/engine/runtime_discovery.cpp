#include "webview/detail/backends/runtime_discovery.h"

#include "text/text.h"

namespace webview::detail {

runtime_info runtime_from_client_value(std::wstring value) {
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  runtime_info info;
  auto slash = value.find_last_of(L'\\');
  info.version = slash == std::wstring::npos ? std::wstring() : value.substr(slash + 1);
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
