/*
 * Picks the context by the sign of n, the distance from version 10.0.15063; an unknown version
 * counts as new.
 */
#include "engine/dpi_awareness.h"

namespace vorlix::engine {

dpi_context dpi_context_for(bool version_known, unsigned major, unsigned minor, unsigned build) {
  if (!version_known) return dpi_context::per_monitor_v2;
  long long n = 0;
  if (major == 10) {
    // Signed, so older builds go below zero: 14393 gives -670 and per_monitor.
    n = minor == 0 ? static_cast<long long>(build) - 15063 : static_cast<long long>(minor);
  } else {
    n = static_cast<long long>(major) - 10;
  }
  return n < 0 ? dpi_context::per_monitor : dpi_context::per_monitor_v2;
}

}  // namespace vorlix::engine
