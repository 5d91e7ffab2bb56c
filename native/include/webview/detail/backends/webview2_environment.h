// Runtime discovery and environment creation, with or without WebView2Loader.dll.
#pragma once
#include <webview2_sdk.h>

#include <string>

#include "webview/detail/backends/runtime_discovery.h"

namespace webview::detail {

// HKEY_LOCAL_MACHINE first, then HKEY_CURRENT_USER.
runtime_info find_runtime();

// True when a runtime is there: the loader's version query, else the registry.
bool runtime_available(HMODULE loader);

// One creation attempt. Without the loader the installed runtime's own entry point is
// called; a runtime that cannot be loaded is a failed attempt (so it is retried and,
// in the end, reported) rather than one that never completes.
[[nodiscard]] HRESULT create_environment(HMODULE loader, PCWSTR user_data_folder,
                           ICoreWebView2EnvironmentOptions* options,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

// The static options object carrying WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS, or null when
// that variable is unset or too long.
ICoreWebView2EnvironmentOptions* options_provider();

// The main window's user data folder; false when the application data folder is unknown.
bool main_user_data_folder(std::wstring& folder);

// The secondary environment's folder: the override, else the application data folder,
// else empty (WebView2 then picks its default).
std::wstring secondary_user_data_folder();

}  // namespace webview::detail
