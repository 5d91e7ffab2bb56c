#pragma once
#include "windows/hooks.h"
#include "wire/handler_table.h"

namespace vorlix::webviews::popups {

// NewWindowHandler on every web view, PopupTitleHandler on popups (the navigation slot).
void register_popup_handlers(const windows::webview_context& context);

// Shutdown, before the web views go: requests still waiting for a popup's web view end
// without one.
void end_popup_waits();

void register_feature(wire::handler_table& commands, windows::hooks& hooks);

}  // namespace vorlix::webviews::popups
