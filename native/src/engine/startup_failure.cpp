#include "engine/startup_failure.h"

namespace vorlix::engine {

namespace {
const char* g_failure = nullptr;  // UI thread only
}  // namespace

const char* startup_failure() { return g_failure; }
void set_startup_failure(const char* text) { g_failure = text; }

}  // namespace vorlix::engine
