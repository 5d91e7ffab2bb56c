/*
 * Resolves five combase functions at run time and remembers the outcome, so the attempt is made
 * once. load_winrt fills the state and the function table that winrt_status and winrt only read,
 * so it has to run before them.
 */
#include "platform/winrt.h"

#include "platform/system_dll.h"

namespace vorlix::platform {

namespace {

winrt_state state = winrt_state::untried;
winrt_functions functions;

template <class F>
bool find(HMODULE module, const char* name, F& out) {
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return out != nullptr;
}

}  // namespace

winrt_state winrt_status() { return state; }

winrt_state load_winrt() {
  if (state != winrt_state::untried) return state;
  // Set before the attempt, so every early exit leaves failed behind and later calls return it
  // without trying again.
  state = winrt_state::failed;
  // From the system folder only, never from the working directory or the PATH.
  HMODULE combase = load_system_dll(L"combase.dll");
  if (!combase) return state;
  // Filled locally and published only when all five lookups succeed, so the shared table is never
  // half filled.
  winrt_functions f;
  if (find(combase, "RoInitialize", f.ro_initialize) &&
      find(combase, "RoGetActivationFactory", f.ro_get_activation_factory) &&
      find(combase, "WindowsCreateString", f.create_string) &&
      find(combase, "WindowsDeleteString", f.delete_string) &&
      find(combase, "WindowsGetStringRawBuffer", f.string_raw_buffer)) {
    functions = f;
    state = winrt_state::loaded;
  }
  return state;
}

const winrt_functions& winrt() { return functions; }

}  // namespace vorlix::platform
