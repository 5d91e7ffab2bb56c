#include "windows/feature.h"

#include "platform/message_ids.h"
#include "services/notifications/notifications_win.h"
#include "services/notifications/records.h"

namespace vorlix::services::notifications {

namespace {

void show(notify& r, wire::engine_base*) {
  show_notification({std::move(r.id), std::move(r.title), std::move(r.body), std::move(r.subtitle), r.sound, std::move(r.actions)});
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<notify, &show>("NOTIFY");
  hooks.on_message(platform::tray_callback_message, windows::scope::host, &on_tray_callback);
  hooks.on_startup(windows::startup_step::identity_known, &ensure_shortcut_at_startup);
}

}  // namespace vorlix::services::notifications
