// WINOP, CHROME, DRAGWIN and RESIZEWIN.
#include "windows/feature.h"

#include "windows/ops/chrome_parse.h"
#include "windows/ops/records.h"
#include "windows/ops/winop_win.h"

namespace vorlix::windows::ops {

namespace {

// Ties the bare numbers in resize_edge_code, which is built without the Windows headers, to the
// system's constants; a mismatch stops the build.
static_assert(HTLEFT == 10 && HTRIGHT == 11 && HTTOP == 12 && HTTOPLEFT == 13 && HTTOPRIGHT == 14 &&
              HTBOTTOM == 15 && HTBOTTOMLEFT == 16 && HTBOTTOMRIGHT == 17);

void handle_winop(winop& r, wire::engine_base*) { run_winop(r.window, r.op); }
void handle_chrome(chrome& r, wire::engine_base*) { run_chrome(r.window, r.fields); }
void handle_dragwin(dragwin& r, wire::engine_base*) { start_native_move(r.window, HTCAPTION); }
void handle_resizewin(resizewin& r, wire::engine_base*) {
  start_native_move(r.window, resize_edge_code(r.edge));
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<winop, &handle_winop>("WINOP");
  commands.on_ui<chrome, &handle_chrome>("CHROME");
  commands.on_ui<dragwin, &handle_dragwin>("DRAGWIN");
  commands.on_ui<resizewin, &handle_resizewin>("RESIZEWIN");
}

}  // namespace vorlix::windows::ops
