// The page bridge of a secondary window or popup: its document-start scripts and the
// handler that turns what its bridge shim posts into CALL lines. UI thread.
#pragma once
#include <webview2_sdk.h>

#include <string>

namespace vorlix::bridge {

// What the pages of secondary windows and popups take from the launch configuration;
// set once at start-up.
struct secondary_page_options {
  std::string inject_script;   // VORLIX_INJECT, added after the client shim
  bool open_devtools = false;  // VORLIX_DEBUG=open
};
void set_secondary_page_options(secondary_page_options options);
const secondary_page_options& page_options();

// Bridge shim (with the window id and frameless flag), client shim, VORLIX_INJECT.
void add_secondary_scripts(ICoreWebView2* webview, const std::string& window_id, bool frameless);

// SecMsgHandler for the window id.
void add_secondary_message_handler(ICoreWebView2* webview, const std::string& window_id);

}  // namespace vorlix::bridge
