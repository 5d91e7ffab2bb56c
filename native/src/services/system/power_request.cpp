/*
 * Reads POWER's two fields. The display flag counts only together with "on"; "off" with "1" sets
 * neither.
 */
#include "services/system/power_request.h"

#include "text/op_fields.h"

namespace vorlix::services::system {

power_request parse_power_request(std::string_view rest) {
  text::op_fields f(rest);
  power_request r;
  r.keep_system = f[0] == "on";
  r.keep_display = r.keep_system && f[1] == "1";
  return r;
}

}  // namespace vorlix::services::system
