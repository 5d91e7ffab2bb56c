#include "windows/feature.h"

#include "menus_input/context/context_menu_win.h"
#include "menus_input/context/records.h"
#include "menus_input/context/suppression_flag.h"

namespace vorlix::menus_input::context {

namespace {

using webview::detail::engine_base;

// Set on the reader thread, so a context menu requested right after the line obeys it.
bool set_suppression(ctxsuppress& r) {
  suppressed.store(r.on);
  return true;
}

void on_suppression(ctxsuppress& r, engine_base*) { apply_suppression(r.on); }
void on_context_menu(wire::cmd::context_menu& r, engine_base*) { set_context_menu(r.items, r.set); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_reader<ctxsuppress, &set_suppression>("CTXSUPPRESS");
  commands.on_ui<ctxsuppress, &on_suppression>("CTXSUPPRESS");
  commands.on_ui<wire::cmd::context_menu, &on_context_menu>("CTXEND");
  hooks.on_webview(windows::webview_step::input_handlers, &attach_context_handler);
  hooks.on_webview(windows::webview_step::input_handlers, &attach_accelerator_handler);
}

}  // namespace vorlix::menus_input::context
