#include "platform/debug_assert.h"

#include <cstdio>
#include <cstdlib>

namespace vorlix::platform {

void assert_failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "launcher: assertion failed: %s (%s:%d)\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace vorlix::platform
