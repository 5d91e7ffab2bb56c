#include "services/system/register.h"

#include "services/system/records.h"
#include "services/system/system_commands.h"
#include "windows/application.h"
#include "wire/link.h"

namespace vorlix::services::system {

namespace {

void shell(shell& r, wire::engine_base*) { wire::send_got(r.id, run_shell(r.rest)); }
void power(power& r, wire::engine_base*) { wire::send_got(r.id, run_power(r.rest)); }
void secret(secret& r, wire::engine_base*) { wire::send_got(r.id, run_secret(r.rest)); }
void login(login& r, wire::engine_base*) { wire::send_got(r.id, run_login(r.op, windows::application().title)); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<shell, &shell>("SHELL");
  commands.on_ui<power, &power>("POWER");
  commands.on_ui<secret, &secret>("SECRET");
  commands.on_ui<login, &login>("LOGIN");
}

}  // namespace vorlix::services::system
