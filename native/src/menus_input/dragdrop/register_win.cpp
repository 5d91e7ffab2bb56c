#include "windows/feature.h"

#include "menus_input/dragdrop/drag_out_win.h"
#include "menus_input/dragdrop/drop_in_win.h"
#include "menus_input/dragdrop/records.h"

namespace vorlix::menus_input::dragdrop {

namespace {

void on_dragout(dragout& r, webview::detail::engine_base*) { start_drag_out(std::move(r.paths)); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<dragout, &on_dragout>("DRAGOUT");
  hooks.on_webview(windows::webview_step::input_handlers, &attach_drop);
}

}  // namespace vorlix::menus_input::dragdrop
