#include "windows/feature.h"

#include "platform/debug_log.h"
#include "webviews/navigation/navigation.h"
#include "webviews/navigation/records.h"

namespace vorlix::webviews::navigation {

namespace {

void handle_navr(navr& r, wire::engine_base*) { answer_question(r.id, r.verdict); }
void handle_reload(reload&, wire::engine_base*) { reload_all(); }

void window_closed(HWND, const std::string& window_id) { forget_window(window_id); }

// Tests count the policy's live timers this way (Wine cannot list a thread's timers
// from outside); only with VORLIX_LAUNCHER_DEBUG set.
bool timer_query(HWND, UINT, WPARAM, LPARAM, LRESULT& result) {
  if (!platform::debugging()) return false;
  result = static_cast<LRESULT>(live_timers());
  return true;
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<navr, &handle_navr>("NAVR");
  commands.on_ui<reload, &handle_reload>("RELOAD");
  hooks.on_webview(windows::webview_step::document_handlers, &register_handlers);
  hooks.on_window_closed(&window_closed);
  hooks.on_registered_message(L"VorlixDebugNavigationTimers", &timer_query);
}

}  // namespace vorlix::webviews::navigation
