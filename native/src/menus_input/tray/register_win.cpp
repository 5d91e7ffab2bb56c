#include "windows/feature.h"
#include "windows/queries/menu_and_tray_sources.h"

#include "menus_input/tray/records.h"
#include "menus_input/tray/tray_icon.h"
#include "platform/message_ids.h"

namespace vorlix::menus_input::tray {

namespace {

void on_tray(wire::cmd::tray& r, webview::detail::engine_base*) {
  // Values follow the member order of tray_request; swapped strings or bools would still compile.
  apply_tray(tray_request{r.title, r.icon, r.tooltip, r.primary_click, r.remove, std::move(r.items)});
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<wire::cmd::tray, &on_tray>("TRAYEND");
  hooks.on_message(platform::tray_callback_message, windows::scope::host, &on_callback);
  hooks.on_registered_message(L"TaskbarCreated", &on_taskbar_created);
  hooks.on_shutdown(&remove_at_shutdown);
  hooks.on_keep_running(&icon_present);
  windows::set_tray_presence(&icon_present);  // GET traypos
}

}  // namespace vorlix::menus_input::tray
