// Tells the call routes when a web view shows a new document and when a window goes.
#pragma once
#include <string>

#include "windows/hooks.h"

namespace vorlix::bridge {

// A web view set-up step: every new document of the web view ends its earlier calls.
void watch_documents(const windows::webview_context& context);

// A window's teardown: its calls can no longer be answered.
void forget_window_calls(HWND hwnd, const std::string& window_id);

}  // namespace vorlix::bridge
