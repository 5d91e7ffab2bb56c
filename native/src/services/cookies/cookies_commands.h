// COOKIES through the cookie manager of the main window's web view (every window of the
// environment shares its store). Answers with one GOT line, now or from a completion.
// UI thread; Windows only.
#pragma once
#include <string>
#include <string_view>

struct ICoreWebView2;

namespace vorlix::services::cookies {

// `webview` is the main window's web view, or null (headless).
void run_cookies(const std::string& id, std::string_view rest, ICoreWebView2* webview);

}  // namespace vorlix::services::cookies
