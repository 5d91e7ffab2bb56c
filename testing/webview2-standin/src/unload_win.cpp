// What happens when the caller frees the DLL. The stand-in serves as the loader, so the
// objects it hands out live in this DLL (with the real runtime they live in the runtime's
// own DLL): freeing it while one is alive leaves the caller holding pointers into unmapped
// code. That fault ends the process at once with its own exit code; a free with nothing
// alive unloads cleanly.
#include <windows.h>

#include <cstdio>

#include "loop.h"
#include "objects.h"
#include "parkable_thread.h"
#include "pending_creation.h"
#include "raised.h"
#include "real/real_page_win.h"
#include "script_completions.h"
#include "unload.h"

namespace vorlix::standin {

namespace {

void say(const char* text) {
  OutputDebugStringA(text);
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (err && err != INVALID_HANDLE_VALUE) WriteFile(err, text, static_cast<DWORD>(lstrlenA(text)), &written, nullptr);
}

// The references the stand-in keeps for its own records and queued work go first; what
// is alive after that is held by the caller.
void drop_own_references() {
  loop::drop_pending();
  drop_event_snapshots();
  drop_downloads();
  drop_cookie_manager();
  drop_pending_creations();
  script_completions::drop();
  real::drop_own_references();
}

void on_free() {
  drop_own_references();
  if (long live = live_objects().load(); live > 0) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "standin: the DLL was freed while %ld of its COM objects are alive; ending the process (exit code 0x%08lX)\n",
                  live, static_cast<unsigned long>(freed_with_live_objects_exit_code));
    say(text);
    TerminateProcess(GetCurrentProcess(), freed_with_live_objects_exit_code);
  }
  if (int stuck = parkable_thread::stop_all(2000); stuck > 0) {
    char text[96];
    std::snprintf(text, sizeof text, "standin: %d thread(s) did not stop at the unload and were terminated\n", stuck);
    say(text);
  }
  release_page_windows();
  loop::release_windows();
}

}  // namespace

}  // namespace vorlix::standin

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // At process exit (reserved set) other threads are gone already and nothing is unmapped
  // before the process is: nothing to do.
  if (reason == DLL_PROCESS_DETACH && !reserved) vorlix::standin::on_free();
  return TRUE;
}
