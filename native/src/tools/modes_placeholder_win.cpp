// Temporary: lets the entry link until the process-tool modes land. Delete with them.
#include "tools/modes.h"

namespace vorlix::tools {
int spawn_mode(int, char**) { return 1; }
int run_mode(int, char**) { return 1; }
int open_mode(int, char**) { return 1; }
int handoff_mode(int, char**) { return 1; }
int embed_icon(const char*, const char*) { return 1; }
}  // namespace vorlix::tools
