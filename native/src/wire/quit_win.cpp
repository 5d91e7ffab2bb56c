/*
 * Ends the UI loop through one handler; PostQuitMessage acts on the calling thread's queue, so
 * post_quit first moves to the UI thread.
 */
#include <windows.h>

#include "webview/detail/engine_base.h"
#include "wire/handlers.h"
#include "wire/reader_actions.h"
#include "wire/ui_post.h"

namespace vorlix::wire {

void handle(cmd::quit&, engine_base* engine) {
  if (engine) {
    engine->terminate();
  } else {
    PostQuitMessage(0);
  }
}

void post_quit() {
  post_ui_fn([](engine_base* engine) {
    cmd::quit q;
    handle(q, engine);
  });
}

}  // namespace vorlix::wire
