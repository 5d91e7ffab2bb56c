#include "services/downloads/downloads_win.h"
#include "windows/feature.h"

namespace vorlix::services::downloads {

void register_feature(wire::handler_table&, windows::hooks& hooks) {
  hooks.on_webview(windows::webview_step::page_requests, &attach_download_handler);
}

}  // namespace vorlix::services::downloads
