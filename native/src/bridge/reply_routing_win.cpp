#include "bridge/reply_routing.h"

#include "platform/debug_log.h"
#include "webview/detail/engine_base.h"
#include "windows/window_scripts.h"
#include "wire/link.h"
#include "wire/ui_queue.h"

namespace vorlix::bridge {

void route_reply(std::string_view id, int error, std::string_view json) {
  reply_route r = route_of(id, error, json, page_call_routes());
  switch (r.kind) {
    case reply_route::backend:
      wire::send_got(r.got_id, json);
      return;
    case reply_route::secondary_window:
      windows::run_script_in_window(r.window, r.script);
      return;
    case reply_route::main_window:
      // Already on the UI thread: the reply runs here, in its turn among the closures,
      // rather than through one more posted message that a full queue could refuse.
      if (auto* engine = wire::ui_engine()) {
        auto done = engine->eval(webview::detail::reply_eval_for(std::string(id), error != 0 ? 1 : 0, std::string(json)));
        if (!done.ok())
          platform::debug_line("launcher: reply to a main-window call not delivered: %s\n", done.error().message().c_str());
      }
      return;
    case reply_route::dropped:
      return;
  }
}

}  // namespace vorlix::bridge
