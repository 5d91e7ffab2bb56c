// The WebView2 environment that secondary windows and popups share: borrowed from the
// main web view, or, in headless mode, created here with timed retries. UI thread only.
#pragma once
#include <webview2_sdk.h>

#include <string>

namespace vorlix::webviews {

// Asks for a controller in hwnd; the handler's Invoke receives it later (or never, when
// creation fails for good). A request queued while the environment is being created is
// served only if the registry still holds hwnd under window_id by then.
// False when no environment can be had (main-window mode before the main web view).
bool request_controller(const std::string& window_id, HWND hwnd,
                        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler);

// The shared environment once obtained, or null. No reference is added.
ICoreWebView2Environment* shared_environment();

// At shutdown, before the engine frees the WebView2 loader: the shared environment's
// reference goes.
void release_shared_environment();

}  // namespace vorlix::webviews
