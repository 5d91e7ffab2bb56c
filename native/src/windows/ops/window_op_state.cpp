/*
 * Holds the one shared window_op_state, created on first use.
 */
#include "windows/ops/window_op_state.h"

namespace vorlix::windows {

window_op_state& op_state() {
  static window_op_state s;
  return s;
}

}  // namespace vorlix::windows
