/*
 * Turns an HRESULT into a bool; success codes other than S_OK, such as S_FALSE, also pass
 * silently.
 */
#include "platform/hresult_check.h"

#include "platform/debug_log.h"

namespace vorlix::platform {

bool hr_ok(HRESULT hr, const char* call) {
  if (SUCCEEDED(hr)) return true;
  debug_line("launcher: %s failed (0x%08lx)\n", call, static_cast<unsigned long>(hr));
  return false;
}

}  // namespace vorlix::platform
