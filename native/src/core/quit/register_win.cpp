#include "core/quit/register.h"

#include <windows.h>

#include "core/quit/records.h"
#include "webview/detail/engine_base.h"
#include "wire/ui_post.h"

namespace vorlix::core::quit {

namespace {

// Ends the UI message loop: the engine's own way, or WM_QUIT with 0 in headless mode.
void handle(wire::cmd::quit&, wire::engine_base* engine) {
  if (engine) {
    engine->terminate();
  } else {
    PostQuitMessage(0);
  }
}

}  // namespace

void post_quit() {
  wire::post_ui_fn([](wire::engine_base* engine) {
    wire::cmd::quit q;
    handle(q, engine);
  });
}

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<wire::cmd::quit, &handle>("QUIT");
}

}  // namespace vorlix::core::quit
