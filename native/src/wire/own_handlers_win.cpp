/*
 * Binds two record types to reader-side handlers, which pass the stored id and payload to
 * send_got, or the name to pipe_lock, and return false.
 */
#include "wire/own_handlers.h"

#include "wire/link.h"
#include "wire/own_records.h"

namespace vorlix::wire {

namespace {

bool answer(cmd::reply& r) {
  send_got(r.id, r.payload);
  return false;
}

bool lock(cmd::pipelock& r) {
  pipe_lock(r.name);
  return false;
}

}  // namespace

void register_own_handlers(handler_table& commands) {
  commands.on_reader<cmd::reply, &answer>("immediate reply");
  commands.on_reader<cmd::pipelock, &lock>("PIPELOCK");
}

}  // namespace vorlix::wire
