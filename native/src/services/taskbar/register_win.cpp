#include "services/taskbar/register.h"

#include "services/taskbar/auth_win.h"
#include "services/taskbar/records.h"
#include "services/taskbar/taskbar_win.h"

namespace vorlix::services::taskbar {

namespace {

namespace cmd = wire::cmd;

void handle_badge(cmd::badge& r, wire::engine_base*) { set_badge(r.text); }
void handle_progress(cmd::progress& r, wire::engine_base*) { set_progress(r.value); }
void handle_attention(cmd::attention& r, wire::engine_base*) { request_attention(r.value); }
void handle_appicon(cmd::appicon& r, wire::engine_base*) { set_app_icons(r.path); }
void handle_auth(cmd::auth& r, wire::engine_base*) { verify_user(r.id, r.reason); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<cmd::badge, &handle_badge>("BADGE");
  commands.on_ui<cmd::progress, &handle_progress>("PROGRESS");
  commands.on_ui<cmd::attention, &handle_attention>("ATTENTION");
  commands.on_ui<cmd::appicon, &handle_appicon>("APPICON");
  commands.on_ui<cmd::auth, &handle_auth>("AUTH");
}

}  // namespace vorlix::services::taskbar
