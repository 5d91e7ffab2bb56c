#include "windows/feature.h"

#include "platform/message_ids.h"
#include "services/clipboard/clipboard_win.h"
#include "services/clipboard/records.h"

namespace vorlix::services::clipboard {

namespace {

void write(clipwrite& r, wire::engine_base*) {
  write_clipboard({std::move(r.text), std::move(r.html), std::move(r.image), std::move(r.fallback_text), std::move(r.paths)});
}

void watch(clipwatch& r, wire::engine_base*) { set_watch(r.interval); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<clipwrite, &write>("CLIPWRITE");
  commands.on_ui<clipwatch, &watch>("CLIPWATCH");
  hooks.on_timer(platform::clipboard_watch_timer, &watch_tick);
}

}  // namespace vorlix::services::clipboard
