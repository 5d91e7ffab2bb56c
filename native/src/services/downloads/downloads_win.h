// Downloads a page starts: the handler every web view gets, and what it uses of the
// system. UI thread; Windows only.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "windows/hooks.h"

namespace vorlix::services::downloads {

// Puts the download-starting handler on the web view (when it offers downloads).
void attach_download_handler(const windows::webview_context& context);

// The user's Downloads folder (UTF-8), or empty when neither the known folder nor the
// user profile tells it.
std::string downloads_folder_path();

// The save dialog of the "ask" policy: the chosen file-system path, or empty when the
// user cancels or no dialog can be shown.
std::string ask_save_path(HWND owner, const std::string& suggested_name, const std::string& folder);

// The start-up setting's word ("deny", "ask", anything else: automatic); set once.
void set_download_policy(std::string_view word);

}  // namespace vorlix::services::downloads
