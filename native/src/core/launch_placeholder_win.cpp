// Temporary: lets the entry link until the launches land. Delete with them.
#include "core/launch.h"

namespace vorlix::core {
int launch() { return 1; }
int normal_launch() { return 1; }
int headless_launch() { return 1; }
}  // namespace vorlix::core
