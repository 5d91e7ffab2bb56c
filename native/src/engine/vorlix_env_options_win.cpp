/*
 * Answers the WebView2 loader's questions about environment options, handing out strings as COM
 * copies that the caller frees.
 */
#include "webview/detail/backends/vorlix_env_options.h"

#include <cstring>

#include "webview/detail/backends/runtime_discovery.h"

namespace webview::detail {

namespace {
// The copy comes from CoTaskMemAlloc because the receiver releases it with CoTaskMemFree; the size
// includes the terminator.
HRESULT copy_out(const wchar_t* s, LPWSTR* value) {
  if (!value) return E_POINTER;
  std::size_t bytes = (std::wcslen(s) + 1) * sizeof(wchar_t);
  *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*value) return E_OUTOFMEMORY;
  std::memcpy(*value, s, bytes);
  return S_OK;
}
}  // namespace

HRESULT vorlix_env_options::get_AdditionalBrowserArguments(LPWSTR* value) {
  return copy_out(arguments_.c_str(), value);
}

HRESULT vorlix_env_options::get_Language(LPWSTR* value) {
  // S_OK with a null string reports that no language was chosen.
  if (!value) return E_POINTER;
  *value = nullptr;
  return S_OK;
}

HRESULT vorlix_env_options::get_TargetCompatibleBrowserVersion(LPWSTR* value) {
  return copy_out(target_browser_version, value);
}

HRESULT vorlix_env_options::get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) {
  if (!allow) return E_POINTER;
  *allow = FALSE;
  return S_OK;
}

}  // namespace webview::detail
