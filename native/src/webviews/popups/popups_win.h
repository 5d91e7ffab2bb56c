#pragma once
#include "windows/hooks.h"

namespace vorlix::webviews::popups {

// NewWindowHandler on every web view, PopupTitleHandler on popups (the page-requests step).
void register_popup_handlers(const windows::webview_context& context);

// Shutdown, before the web views go: requests still waiting for a popup's web view end
// without one.
void end_popup_waits();

}  // namespace vorlix::webviews::popups
