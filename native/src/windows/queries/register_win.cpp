// GET.
#include "windows/feature.h"

#include "windows/queries/get_win.h"
#include "windows/queries/records.h"

namespace vorlix::windows::queries {

namespace {
// Leaves the answering to run_get, passing the request id along so that the reply can be matched
// to its question.
void handle_get(get& r, wire::engine_base*) { run_get(r.id, r.query); }
}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<get, &handle_get>("GET");
}

}  // namespace vorlix::windows::queries
