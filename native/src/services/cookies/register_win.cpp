#include "services/cookies/register.h"

#include "services/cookies/cookies_commands.h"
#include "services/cookies/records.h"
#include "windows/window_registry.h"

namespace vorlix::services::cookies {

namespace {

void handle(wire::cmd::cookies& r, wire::engine_base*) {
  run_cookies(r.id, r.rest, windows::window_registry().main.webview.Get());
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<wire::cmd::cookies, &handle>("COOKIES");
}

}  // namespace vorlix::services::cookies
