#include "webviews/run_script/register.h"

#include "webview/detail/engine_base.h"
#include "webviews/run_script/records.h"
#include "windows/window_scripts.h"
#include "windows/window_registry.h"

namespace vorlix::webviews::run_script {

namespace {

// "main", "*" (every window) or one secondary window.
void handle(wire::cmd::eval& r, wire::engine_base* engine) {
  if (r.window == "main") {
    if (engine) engine->eval(r.script);
    return;
  }
  if (r.window == "*") {
    if (engine) engine->eval(r.script);
    for (auto& [id, record] : windows::window_registry()) windows::run_script_in_window(id, r.script);
    return;
  }
  windows::run_script_in_window(r.window, r.script);
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<wire::cmd::eval, &handle>("EVAL");
}

}  // namespace vorlix::webviews::run_script
