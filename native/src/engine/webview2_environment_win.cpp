#include "webview/detail/backends/webview2_environment.h"
#include "webview/detail/engine_options.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <vector>

#include "engine/dll_search.h"
#include "platform/win_strings.h"
#include "webview/detail/backends/vorlix_env_options.h"

namespace webview::detail {

namespace {

using version_query_fn = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
using create_with_options_fn = HRESULT(STDAPICALLTYPE*)(
    PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
using create_internal_fn = HRESULT(STDAPICALLTYPE*)(
    bool, int, PCWSTR, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// Gives null for a missing module as well as a missing export, so callers need one test for both.
template <typename F>
F export_of(HMODULE module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

runtime_info find_in_hive(HKEY hive) {
  HKEY key = nullptr;
  // The flag selects the 32-bit registry view, even from a 64-bit process.
  if (RegOpenKeyExW(hive, runtime_client_key, 0, KEY_READ | KEY_WOW64_32KEY, &key) !=
      ERROR_SUCCESS) {
    return {};
  }
  std::wstring value;
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key, runtime_client_value, nullptr, &type, nullptr, &bytes) ==
          ERROR_SUCCESS &&
      type == REG_SZ && bytes >= sizeof(wchar_t)) {
    // One extra character leaves room for an odd byte count: 5 bytes give 5 / 2 + 1 = 3
    // characters, or 6 bytes.
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD got = bytes;
    if (RegQueryValueExW(key, runtime_client_value, nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &got) == ERROR_SUCCESS) {
      // got may count a terminator; runtime_from_client_value strips it.
      value.assign(data.data(), got / sizeof(wchar_t));
    }
  }
  RegCloseKey(key);
  return runtime_from_client_value(std::move(value));
}

bool app_data_folder(std::wstring& folder) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) {
    return false;
  }
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  wchar_t combined[MAX_PATH] = {};
  // Joins the roaming folder with the bare file name of the executable, so each program name gets
  // its own data folder.
  if (!PathCombineW(combined, path, PathFindFileNameW(exe))) return false;
  folder = combined;
  return true;
}

// VORLIX_WEBVIEW2_DATA when usable, created first.
bool data_folder_override(std::wstring& folder) {
  const std::wstring& value = current_engine_options().user_data_folder;
  if (!usable_data_folder_override(value)) return false;
  SHCreateDirectoryExW(nullptr, value.c_str(), nullptr);
  folder = value;
  return true;
}

}  // namespace

runtime_info find_runtime() {
  // A runtime installed for the machine wins over one installed for the user.
  runtime_info info = find_in_hive(HKEY_LOCAL_MACHINE);
  if (info.found) return info;
  return find_in_hive(HKEY_CURRENT_USER);
}

bool runtime_available(HMODULE loader) {
  if (auto query = export_of<version_query_fn>(loader, "GetAvailableCoreWebView2BrowserVersionString")) {
    vorlix::text::co_task_string version;
    HRESULT hr = query(nullptr, version.put());
    return SUCCEEDED(hr) && version;
  }
  return find_runtime().found;
}

HRESULT create_environment(HMODULE loader, PCWSTR user_data_folder,
                           ICoreWebView2EnvironmentOptions* options,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (auto create = export_of<create_with_options_fn>(loader, "CreateCoreWebView2EnvironmentWithOptions")) {
    return create(nullptr, user_data_folder, options, handler);
  }
  runtime_info runtime = find_runtime();
  // As an HRESULT this value is negative, so it counts as a failure.
  if (!runtime.found) return static_cast<HRESULT>(0xFFFFFFFF);
  HMODULE dll = vorlix::engine::load_by_full_path(runtime.dll_path);
  if (!dll) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  auto create = export_of<create_internal_fn>(dll, "CreateWebViewEnvironmentWithOptionsInternal");
  if (!create) {
    // Unloaded only on this path, where nothing from the DLL has been called yet.
    FreeLibrary(dll);
    return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
  // The runtime stays loaded: its objects outlive this call.
  return create(true, runtime.kind, user_data_folder, options, handler);
}

ICoreWebView2EnvironmentOptions* options_provider() {
  // Static, so the pointer outlives the call; every caller shares this one object and its latest
  // arguments.
  static vorlix_env_options options;
  const std::wstring& arguments = current_engine_options().browser_arguments;
  // With null, the environment is created with the runtime's default options.
  if (arguments.empty() || arguments.size() >= browser_arguments_capacity) return nullptr;
  options.set_arguments(arguments);
  return &options;
}

bool main_user_data_folder(std::wstring& folder) {
  std::wstring app;
  // The application folder must resolve even if an override replaces it in the next step.
  if (!app_data_folder(app)) return false;
  folder = app;
  data_folder_override(folder);
  return true;
}

std::wstring secondary_user_data_folder() {
  std::wstring folder;
  // Unlike the main folder, a usable override is enough here without the application folder.
  if (data_folder_override(folder)) return folder;
  if (app_data_folder(folder)) return folder;
  return {};
}

}  // namespace webview::detail
