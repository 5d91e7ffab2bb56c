/*
 * Sets the DPI awareness by trying three system functions from newest to oldest, each looked up at
 * run time because older systems lack some of them. The first one found ends the search, even when
 * the call itself fails. The version check matters only to the newest function, which takes a
 * context.
 */
#include <windows.h>

#include "engine/dpi_awareness.h"
#include "platform/system_dll.h"

namespace vorlix::engine {

namespace {
template <typename F>
F export_of(const wchar_t* dll, const char* name) {
  // Prefers a module that is already loaded. One loaded here is not freed, so the returned pointer
  // stays valid.
  HMODULE module = GetModuleHandleW(dll);
  if (!module) module = platform::load_system_dll(dll);
  if (!module) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Handed to RtlGetVersion as its version structure, so field order and sizes must stay as they
// are.
struct os_version {
  ULONG size;
  ULONG major;
  ULONG minor;
  ULONG build;
  ULONG platform;
  WCHAR csd[128];
};
}  // namespace

void make_process_dpi_aware() {
  using set_context_fn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  if (auto set_context = export_of<set_context_fn>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
    using rtl_get_version_fn = LONG(WINAPI*)(os_version*);
    os_version v{};
    // RtlGetVersion expects the size to be filled in before the call.
    v.size = sizeof(v);
    bool known = false;
    if (auto get_version = export_of<rtl_get_version_fn>(L"ntdll.dll", "RtlGetVersion")) {
      known = get_version(&v) == 0;
    }
    dpi_context c = dpi_context_for(known, v.major, v.minor, v.build);
    set_context(c == dpi_context::per_monitor ? DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE
                                              : DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    return;
  }
  using set_awareness_fn = HRESULT(WINAPI*)(int);
  if (auto set_awareness = export_of<set_awareness_fn>(L"shcore.dll", "SetProcessDpiAwareness")) {
    set_awareness(2);
    return;
  }
  using set_aware_fn = BOOL(WINAPI*)();
  if (auto set_aware = export_of<set_aware_fn>(L"user32.dll", "SetProcessDPIAware")) set_aware();
}

}  // namespace vorlix::engine
