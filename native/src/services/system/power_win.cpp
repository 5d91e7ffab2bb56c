// Keeping the machine awake: the request belongs to the UI thread and lasts until the
// next one or the thread's end.
#include <windows.h>

#include "services/system/power_request.h"
#include "services/system/system_commands.h"

namespace vorlix::services::system {

std::string run_power(std::string_view rest) {
  power_request r = parse_power_request(rest);
  EXECUTION_STATE flags = ES_CONTINUOUS;
  if (r.keep_system) flags |= ES_SYSTEM_REQUIRED;
  if (r.keep_display) flags |= ES_DISPLAY_REQUIRED;
  return SetThreadExecutionState(flags) != 0 ? power_ok_answer : power_failed_answer;
}

}  // namespace vorlix::services::system
