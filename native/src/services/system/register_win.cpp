#include "windows/feature.h"

#include "services/system/records.h"
#include "services/system/system_commands.h"
#include "windows/application.h"
#include "wire/link.h"

namespace vorlix::services::system {

namespace {

void handle_shell(shell& r, wire::engine_base*) { wire::send_got(r.id, run_shell(r.op_and_target)); }
void handle_power(power& r, wire::engine_base*) { wire::send_got(r.id, run_power(r.mode)); }
void handle_secret(secret& r, wire::engine_base*) { wire::send_got(r.id, run_secret(r.op_and_fields)); }
void handle_login(login& r, wire::engine_base*) { wire::send_got(r.id, run_login(r.op, windows::application().title)); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<shell, &handle_shell>("SHELL");
  commands.on_ui<power, &handle_power>("POWER");
  commands.on_ui<secret, &handle_secret>("SECRET");
  commands.on_ui<login, &handle_login>("LOGIN");
}

}  // namespace vorlix::services::system
