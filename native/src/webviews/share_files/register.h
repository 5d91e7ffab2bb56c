#pragma once
#include "windows/hooks.h"
#include "wire/handler_table.h"

namespace vorlix::webviews::share_files {

// The share-file handler of one web view (its set-up step).
void register_share_files(const windows::webview_context& context);

void register_feature(wire::handler_table& commands, windows::hooks& hooks);

}  // namespace vorlix::webviews::share_files
