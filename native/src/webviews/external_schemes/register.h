#pragma once
#include "windows/hooks.h"
#include "wire/handler_table.h"

namespace vorlix::webviews::external_schemes {

// ExtSchemeHandler on a web view that can raise scheme launches (its navigation slot).
void register_ext_scheme_handler(const windows::webview_context& context);

void register_feature(wire::handler_table& commands, windows::hooks& hooks);

}  // namespace vorlix::webviews::external_schemes
