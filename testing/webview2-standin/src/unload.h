// The stand-in's unload (DLL_PROCESS_DETACH by FreeLibrary).
#pragma once

#include <windows.h>

namespace vorlix::standin {

// Exit code of a process that freed the DLL while objects of it were alive.
constexpr DWORD freed_with_live_objects_exit_code = 0x57D1DEAD;

}  // namespace vorlix::standin
