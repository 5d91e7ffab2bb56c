// "SYS sleep" and "SYS wake" from the power broadcasts, each edge once.
#include <windows.h>

#include "windows/feature.h"
#include "windows/window_rules.h"
#include "wire/link.h"

namespace vorlix::windows::power {

namespace {

bool sleeping = false;  // UI thread

bool on_power(HWND, UINT, WPARAM event, LPARAM, LRESULT&) {
  bool suspend = event == PBT_APMSUSPEND;
  if (!suspend && event != PBT_APMRESUMESUSPEND && event != PBT_APMRESUMEAUTOMATIC) return false;
  switch (power_transition(sleeping, suspend)) {
    case power_report::sleep:
      wire::send_line("SYS sleep");
      break;
    case power_report::wake:
      wire::send_line("SYS wake");
      break;
    case power_report::none:
      break;
  }
  return false;
}

}  // namespace

void register_feature(wire::handler_table&, windows::hooks& hooks) {
  hooks.on_message(WM_POWERBROADCAST, scope::host, &on_power);
}

}  // namespace vorlix::windows::power
