#include "core/launch_config.h"

namespace vorlix::core {

launch_config& config() {
  // Built on first use so no other static initialiser can see it half made.
  static launch_config instance;
  return instance;
}

}  // namespace vorlix::core
