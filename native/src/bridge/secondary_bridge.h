// The page bridge of a secondary window or popup: its document-start scripts and the
// handler that turns what its bridge shim posts into CALL lines. UI thread.
#pragma once
#include <webview2_sdk.h>

#include <string>

namespace vorlix::bridge {

// Bridge shim (with the window id and frameless flag), client shim, VORLIX_INJECT.
void add_secondary_scripts(ICoreWebView2* webview, const std::string& window_id, bool frameless);

// SecMsgHandler for the window id.
void add_secondary_message_handler(ICoreWebView2* webview, const std::string& window_id);

}  // namespace vorlix::bridge
