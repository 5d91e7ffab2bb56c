/*
 * Holds the single window_flags object, created on the first call.
 */
#include "windows/window_flags.h"

namespace vorlix::windows {

window_flags& flags() {
  static window_flags f;
  return f;
}

}  // namespace vorlix::windows
