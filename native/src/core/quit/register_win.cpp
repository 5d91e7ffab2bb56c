#include "core/quit/post_quit.h"
#include "windows/feature.h"

#include <windows.h>

#include "core/quit/records.h"
#include "platform/quit_request_win.h"
#include "webview/detail/engine_base.h"
#include "wire/ui_post.h"

namespace vorlix::core::quit {

namespace {

// A modal loop of this thread ends where the system lets it: an open menu closes, a move
// or size loop loses its capture. Dialogs end when the user closes them; the kept request
// then ends the main loop.
void end_modal_loops() {
  EndMenu();
  HWND capture = GetCapture();
  if (capture && GetWindowThreadProcessId(capture, nullptr) == GetCurrentThreadId()) {
    SendMessageW(capture, WM_CANCELMODE, 0, 0);
  }
}

// Ends the UI message loop: the engine's own way, or WM_QUIT with 0 in headless mode. The
// request is kept for a modal loop that swallows the WM_QUIT.
void handle(quit&, wire::engine_base* engine) {
  platform::quit_requested = true;
  end_modal_loops();
  if (engine) {
    webview::detail::checked(engine->terminate(), "terminate");
  } else {
    PostQuitMessage(0);
  }
}

}  // namespace

void post_quit() {
  wire::post_ui_fn([](wire::engine_base* engine) {
    quit q;
    handle(q, engine);
  });
}

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<quit, &handle>("QUIT");
}

}  // namespace vorlix::core::quit
