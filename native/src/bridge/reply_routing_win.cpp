#include "bridge/reply_routing.h"

#include "bridge/main_replies.h"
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
      settle_main_reply(id, error, json);
      return;
    case reply_route::dropped:
      return;
  }
}

}  // namespace vorlix::bridge
