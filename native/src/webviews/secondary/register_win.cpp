#include "windows/feature.h"

#include "webviews/secondary/records.h"
#include "webviews/secondary/secondary_windows.h"
#include "webviews/share_files/app_origins.h"

namespace vorlix::webviews::secondary {

namespace {

void handle_winopen(winopen& r, wire::engine_base*) {
  if (auto request = read_open_request(r.fields, r.width, r.height)) {
    share_files::opened_pages().add_page(request->url);  // the backend's own page: may read share files
    open_window(*request);
  }
}

void handle_winclose(winclose& r, wire::engine_base*) { close_window(r.window); }

// Once the serial is gone, a controller that arrives late no longer matches this opening.
void window_closed(HWND, const std::string& window_id) { forget_opening(window_id); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<winopen, &handle_winopen>("WINOPEN");
  commands.on_ui<winclose, &handle_winclose>("WINCLOSE");
  hooks.on_window_closed(&window_closed);
}

}  // namespace vorlix::webviews::secondary
