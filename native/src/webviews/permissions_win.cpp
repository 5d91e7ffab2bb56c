#include "webviews/permissions.h"
#include "wire/handlers.h"
#include "wire/link.h"

namespace vorlix::wire {

// PERMCHK and PERMREQ alike.
void handle(cmd::perm& r, engine_base*) { send_got(r.id, webviews::permission_reply(r.name)); }

}  // namespace vorlix::wire
