#include <windows.h>

#include "core/shutdown.h"
#include "webview/detail/engine_base.h"
#include "windows/hooks.h"
#include "wire/ui_queue.h"

namespace vorlix::core {

void shut_down(std::unique_ptr<webview::detail::engine_base> engine) {
  if (engine) {
    wire::stop_ui_closures();
    engine.reset();
  }
  // Owners give back what the system keeps after the process (the tray icon).
  windows::run_shutdown_hooks();
  // The reader thread is not joined; it ends with the process.
  ExitProcess(0);
}

}  // namespace vorlix::core
