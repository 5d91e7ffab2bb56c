// The wire rows of secondary windows and navigation.
#include "webviews/navigation/navigation.h"
#include "webviews/secondary/secondary_windows.h"
#include "windows/window_services.h"
#include "wire/handlers.h"

namespace vorlix::wire {

// An empty id or "main" yields no request, and the row is then dropped without opening anything.
void handle(cmd::winopen& r, engine_base*) {
  if (auto request = webviews::secondary::read_open_request(r.fields, r.width, r.height))
    webviews::secondary::open_window(*request);
}

// Only posts WM_CLOSE, so the window still exists when this returns; the main window's id is
// ignored.
void handle(cmd::winclose& r, engine_base*) { webviews::secondary::close_window(r.window); }
void handle(cmd::navr& r, engine_base*) { webviews::nav::answer_question(r.id, r.verdict); }
void handle(cmd::reload&, engine_base*) { webviews::nav::reload_all(); }

}  // namespace vorlix::wire

namespace vorlix::windows {

void forget_navigation_state(const char* window_id) { webviews::nav::forget_window(window_id); }

}  // namespace vorlix::windows
