#pragma once
#include "windows/hooks.h"
#include "wire/handler_table.h"

namespace vorlix::webviews::popups {

// NewWindowHandler on every web view, PopupTitleHandler on popups (the navigation slot).
void register_popup_handlers(const windows::webview_context& context);

void register_feature(wire::handler_table& commands, windows::hooks& hooks);

}  // namespace vorlix::webviews::popups
