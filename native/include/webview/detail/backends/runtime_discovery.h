// Finding an installed WebView2 runtime from its client-state registry value, and the
// other small rules of environment creation, free of any window system.
#pragma once
#include <string>
#include <string_view>

namespace webview::detail {

inline constexpr const wchar_t* runtime_client_key =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr const wchar_t* runtime_client_value = L"EBWebView";
inline constexpr unsigned minimum_runtime_build = 1150;
inline constexpr const wchar_t* target_browser_version = L"89.0.774.44";

struct runtime_info {
  bool found = false;
  std::wstring dll_path;
  std::wstring version;
  int kind = 0;  // 0: installed runtime found through the registry
};

// "X:\..." or "X:/..." or a UNC path: a path no search or working directory can change.
bool is_absolute_path(std::wstring_view path);

// value: the EBWebView registry string as read (trailing NULs allowed). A folder that is
// not an absolute path is no runtime: it would be looked up from the working directory.
runtime_info runtime_from_client_value(std::wstring value);

// VORLIX_WEBVIEW2_DATA is honoured when it holds 1 to 259 characters.
inline bool usable_data_folder_override(std::wstring_view v) { return !v.empty() && v.size() < 260; }

// WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS is passed on when shorter than 2048 characters.
inline constexpr std::size_t browser_arguments_capacity = 2048;

}  // namespace webview::detail
