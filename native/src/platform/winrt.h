// The Windows Runtime entry points, looked up in combase.dll on first need (toasts, user
// verification). Not there on older systems, so nothing links against them. UI thread.
#pragma once
#include <windows.h>
#include <roapi.h>
#include <winstring.h>

namespace vorlix::platform {

enum class winrt_state { untried, failed, loaded };

struct winrt_functions {
  HRESULT(WINAPI* ro_initialize)(RO_INIT_TYPE) = nullptr;
  HRESULT(WINAPI* ro_get_activation_factory)(HSTRING, REFIID, void**) = nullptr;
  HRESULT(WINAPI* create_string)(PCNZWCH, UINT32, HSTRING*) = nullptr;
  HRESULT(WINAPI* delete_string)(HSTRING) = nullptr;
  PCWSTR(WINAPI* string_raw_buffer)(HSTRING, UINT32*) = nullptr;
};

winrt_state winrt_status();
// Tries once while untried; loaded only when all five entry points are found. The
// library stays loaded.
winrt_state load_winrt();
// Meaningful only while the state is loaded.
const winrt_functions& winrt();

}  // namespace vorlix::platform
