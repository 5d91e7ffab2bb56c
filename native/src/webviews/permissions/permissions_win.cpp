/*
 * Answers a permission row at once, on the UI thread, with the reply permission_reply gives for
 * its name, sent under the row's own id.
 */
#include "windows/feature.h"

#include "webviews/permissions/permission_reply.h"
#include "webviews/permissions/records.h"
#include "wire/link.h"

namespace vorlix::webviews::permissions {

namespace {

// PERMCHK and PERMREQ alike.
void handle(perm& r, wire::engine_base*) { wire::send_got(r.id, permission_reply(r.name)); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<perm, &handle>("PERMCHK");
}

}  // namespace vorlix::webviews::permissions
