// The in-process classes this DLL serves in place of the system's, by CLSID.
#pragma once
#include <windows.h>

namespace vorlix::doubles {

HRESULT make_taskbar_list(REFIID riid, void** out);
// Journals the program's FlashWindowEx calls from now on (flash_recorder_win.cpp).
void record_flashes();
HRESULT make_sp_voice(REFIID riid, void** out);
HRESULT make_token_category(REFIID riid, void** out);
HRESULT make_device_enumerator(REFIID riid, void** out);

}  // namespace vorlix::doubles
