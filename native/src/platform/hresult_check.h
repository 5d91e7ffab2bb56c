// The one check of an HRESULT: every COM call's result goes through it, named after the
// call, so a failure is never dropped without a word. With VORLIX_LAUNCHER_DEBUG a failure
// prints "launcher: <call> failed (0x<hr>)"; the caller still decides what the failure means.
#pragma once
#include <windows.h>

namespace vorlix::platform {

bool hr_ok(HRESULT hr, const char* call);

}  // namespace vorlix::platform
