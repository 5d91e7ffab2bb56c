#include "windows/feature.h"

#include "platform/debug_log.h"
#include "webview/detail/engine_base.h"
#include "webviews/run_script/records.h"
#include "windows/window_scripts.h"
#include "windows/window_registry.h"

namespace vorlix::webviews::run_script {

namespace {

void eval_in_main(wire::engine_base* engine, const std::string& script) {
  // A missing engine skips the main window only; for "*" the registered windows still get the
  // script.
  if (!engine) return;
  auto done = engine->eval(script);
  if (!done.ok()) platform::debug_line("launcher: EVAL in the main window failed: %s\n", done.error().message().c_str());
}

// "main", "*" (every window) or one secondary window.
void handle(eval& r, wire::engine_base* engine) {
  if (r.window == "main") {
    eval_in_main(engine, r.script);
    return;
  }
  if (r.window == "*") {
    eval_in_main(engine, r.script);
    for (auto& [id, record] : windows::window_registry().secondary) windows::run_script_in_window(id, r.script);
    return;
  }
  windows::run_script_in_window(r.window, r.script);
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<eval, &handle>("EVAL");
}

}  // namespace vorlix::webviews::run_script
