#include "windows/feature.h"

#include "services/cookies/cookies_commands.h"
#include "services/cookies/records.h"
#include "windows/window_registry.h"

namespace vorlix::services::cookies {

namespace {

void handle(cookies& r, wire::engine_base*) {
  run_cookies(r.id, r.op_and_fields, windows::window_registry().main.webview.Get());
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<cookies, &handle>("COOKIES");
}

}  // namespace vorlix::services::cookies
