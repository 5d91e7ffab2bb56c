#include "windows/feature.h"

#include "bridge/documents.h"
#include "bridge/replies/records.h"
#include "bridge/reply_routing.h"

namespace vorlix::bridge::replies {

namespace {

void handle(ret& r, wire::engine_base*) { route_reply(r.id, r.status, r.payload); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<ret, &handle>("RET");
  hooks.on_webview(windows::webview_step::document_handlers, &watch_documents);
  hooks.on_window_closed(&forget_window_calls);
}

}  // namespace vorlix::bridge::replies
