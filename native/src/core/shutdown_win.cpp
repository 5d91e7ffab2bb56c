#include <windows.h>

#include "core/shutdown.h"
#include "engine/document_scripts.h"
#include "services/dialogs/dialogs_win.h"
#include "webview/detail/engine_base.h"
#include "webviews/popups/popups_win.h"
#include "webviews/shared_environment.h"
#include "windows/hooks.h"
#include "windows/window_registry.h"
#include "wire/link.h"
#include "wire/ui_queue.h"

namespace vorlix::core {

constexpr unsigned long kFinishWritesMs = 2000;

void shut_down(std::unique_ptr<webview::detail::engine_base> engine) {
  if (engine) {
    wire::stop_ui_closures();
    // What waits on the web views lets go of them first.
    services::dialogs::end_script_dialogs();
    webviews::popups::end_popup_waits();
    vorlix::engine::forget_document_scripts();
    // The engine frees the WebView2 loader, whose objects may live in the loader itself:
    // nothing of them may be held past that.
    windows::release_webview_objects();
    webviews::release_shared_environment();
    engine.reset();
  }
  // Owners give back what the system keeps after the process (the tray icon).
  windows::run_shutdown_hooks();
  // Lines a sender left to another thread's write go out before that thread is cut off;
  // a backend that stopped reading holds the end up only this long.
  wire::finish_writes(kFinishWritesMs);
  // The reader thread is not joined; it ends with the process.
  ExitProcess(0);
}

}  // namespace vorlix::core
