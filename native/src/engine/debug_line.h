// Failures that have no caller to report to (a resize, a script run for nobody's answer)
// still leave a trace when VORLIX_LAUNCHER_DEBUG is set.
#pragma once
#include <windows.h>

namespace vorlix::engine {

// "launcher: <what> failed (0x%08lx)" on standard error, in debug runs only.
void debug_hresult(const char* what, HRESULT hr);
// "launcher: <what>" on standard error, in debug runs only.
void debug_line(const char* what);

}  // namespace vorlix::engine
