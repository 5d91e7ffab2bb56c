// The entry points the launcher looks for, both as the loader and as the runtime DLL.
#include "objects.h"

using vorlix::standin::create_environment;
namespace json = vorlix::standin::json;

STDAPI CreateCoreWebView2EnvironmentWithOptions(PCWSTR browserExecutableFolder, PCWSTR userDataFolder,
                                                ICoreWebView2EnvironmentOptions* environmentOptions,
                                                ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  return create_environment("loader", browserExecutableFolder, userDataFolder, environmentOptions, handler, {});
}

STDAPI CreateCoreWebView2Environment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  return create_environment("loader", nullptr, nullptr, nullptr, handler, {});
}

STDAPI GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* versionInfo) {
  if (!versionInfo) return E_POINTER;
  *versionInfo = nullptr;
  std::wstring v = vorlix::standin::browser_version();
  if (v == L"none") return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  return vorlix::standin::out_string(v, versionInfo);
}

// The runtime's own entry point, used when no loader is beside the executable. The first
// argument is read as a byte, which is all a caller passing a bool sets.
extern "C" HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool first, int runtime_kind, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  json::value internal = json::value::make_array();
  internal.push(json::value::from_number(first ? 1 : 0));
  internal.push(json::value::from_number(runtime_kind));
  return create_environment("internal", nullptr, userDataFolder, environmentOptions, handler, internal);
}
