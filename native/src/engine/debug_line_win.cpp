/*
 * Prints failure traces to standard error, asking core::launcher_debug() at each call.
 */
#include "engine/debug_line.h"

#include <cstdio>

#include "core/environment.h"

namespace vorlix::engine {

void debug_hresult(const char* what, HRESULT hr) {
  if (!core::launcher_debug()) return;
  // Unsigned for the hex format: E_FAIL shows as 0x80004005.
  std::fprintf(stderr, "launcher: %s failed (0x%08lx)\n", what, static_cast<unsigned long>(hr));
}

void debug_line(const char* what) {
  if (core::launcher_debug()) std::fprintf(stderr, "launcher: %s\n", what);
}

}  // namespace vorlix::engine
