/*
 * Formats a diagnostic to stderr, returning before it touches the arguments while debugging is
 * off.
 */
#include "platform/debug_log.h"

#include <cstdarg>
#include <cstdio>

namespace vorlix::platform {

void debug_line(const char* format, ...) {
  if (!debugging()) return;
  std::va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

}  // namespace vorlix::platform
