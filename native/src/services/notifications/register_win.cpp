#include "services/notifications/register.h"

#include "platform/message_ids.h"
#include "services/notifications/notifications_win.h"
#include "services/notifications/records.h"

namespace vorlix::services::notifications {

namespace {

void show(notify& r, wire::engine_base*) {
  show_notification({std::move(r.f1), std::move(r.f2), std::move(r.f3), std::move(r.f4), r.flag, std::move(r.f6)});
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<notify, &show>("NOTIFY");
  hooks.on_message(platform::tray_callback_message, windows::scope::host, &on_tray_callback);
  hooks.on_startup(windows::startup_step::app_shortcut, &ensure_shortcut_at_startup);
}

}  // namespace vorlix::services::notifications
