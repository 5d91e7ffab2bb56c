#include "windows/feature.h"

#include "services/notifications/app_identity.h"
#include "services/taskbar/auth_win.h"
#include "services/taskbar/records.h"
#include "services/taskbar/taskbar_win.h"
#include "text/text.h"
#include "windows/application.h"

namespace vorlix::services::taskbar {

namespace {

void handle_badge(badge& r, wire::engine_base*) { set_badge(r.text); }
void handle_progress(progress& r, wire::engine_base*) { set_progress(r.fraction); }
void handle_attention(attention& r, wire::engine_base*) { request_attention(r.flashes); }
void handle_appicon(appicon& r, wire::engine_base*) { set_app_icons(r.path); }
void handle_auth(auth& r, wire::engine_base*) { verify_user(r.id, r.reason); }

bool on_button_created(HWND hwnd, UINT, WPARAM, LPARAM, LRESULT&) {
  reapply_button_decorations(hwnd);
  return false;
}

// Every new top-level window: the main window at start-up, secondary windows and popups.
void give_identity(const windows::webview_context& c) {
  // Built once, from the title at the first call, and reused: every window gets the same id, which
  // lets the taskbar group them.
  static const std::wstring id = text::utf8_to_utf16(notifications::app_user_model_id(windows::application().title));
  apply_window_identity(c.hwnd, id);
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<badge, &handle_badge>("BADGE");
  commands.on_ui<progress, &handle_progress>("PROGRESS");
  commands.on_ui<attention, &handle_attention>("ATTENTION");
  commands.on_ui<appicon, &handle_appicon>("APPICON");
  commands.on_ui<auth, &handle_auth>("AUTH");
  hooks.on_webview(windows::webview_step::window_created, &give_identity);
  hooks.on_registered_message(L"TaskbarButtonCreated", &on_button_created);
}

}  // namespace vorlix::services::taskbar
