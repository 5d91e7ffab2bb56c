// System DLLs the launcher loads itself come from System32 only, never from the
// executable's folder, the working directory or PATH.
#pragma once
#include <windows.h>

namespace vorlix::platform {

// `file` (a bare name such as L"dwmapi.dll") from System32; null when it is not there.
HMODULE load_system_dll(const wchar_t* file);

}  // namespace vorlix::platform
