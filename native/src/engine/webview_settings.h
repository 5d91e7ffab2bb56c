// The launcher's settings for every web view it hosts (main, secondary, popup).
#pragma once

struct ICoreWebView2;

namespace vorlix::engine {

// VORLIX_UA, read once per process; nothing when it is unset. Idempotent.
void apply_user_agent(ICoreWebView2* webview);

// The user agent, then developer tools (developer mode) and the browser accelerator
// keys (VORLIX_BROWSERACCEL).
void apply_launcher_settings(ICoreWebView2* webview);

}  // namespace vorlix::engine
