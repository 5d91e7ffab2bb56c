#include "menus_input/context/register.h"

#include "menus_input/context/records.h"
#include "menus_input/context/suppression_flag.h"

namespace vorlix::menus_input::context {

namespace {

// Set on the reader thread, so a context menu requested right after the line obeys it.
bool set_suppression(wire::cmd::ctxsuppress& r) {
  suppressed.store(r.on);
  return true;
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_reader<wire::cmd::ctxsuppress, &set_suppression>("CTXSUPPRESS");
}

}  // namespace vorlix::menus_input::context
