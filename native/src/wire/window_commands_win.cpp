// The dispatcher's own window rows: EVAL (and PRINT), TITLE, TITLE@, SIZE, SIZE@.
#include <cmath>

#include "text/text.h"
#include "webview/detail/engine_base.h"
#include "webviews/run_script.h"
#include "windows/window_flags.h"
#include "windows/window_procs.h"
#include "windows/window_registry.h"
#include "wire/handlers.h"

namespace vorlix::wire {

// "main" runs in the engine, "*" in the engine and then in each registered window, and any other
// name in that window alone. Without an engine, the main part is skipped silently.
void handle(cmd::eval& r, engine_base* engine) {
  if (r.window == "main") {
    if (engine) engine->eval(r.script);
    return;
  }
  if (r.window == "*") {
    if (engine) engine->eval(r.script);
    for (auto& [id, record] : windows::window_registry()) webviews::run_script_in_window(id, r.script);
    return;
  }
  webviews::run_script_in_window(r.window, r.script);
}

void handle(cmd::title& r, engine_base* engine) {
  if (engine) engine->set_title(r.text);
}

void handle(cmd::title_at& r, engine_base*) {
  HWND hwnd = windows::resolve_window(r.window);
  if (hwnd) SetWindowTextW(hwnd, text::utf8_to_utf16(r.text).c_str());
}

// The client area becomes width x height logical pixels at the window's DPI.
void handle(cmd::size& r, engine_base*) {
  // The main window's handle comes from main_window() here, not from resolve_window.
  HWND hwnd = r.window == "main" ? windows::main_window().hwnd : windows::resolve_window(r.window);
  if (!hwnd) return;
  RECT outer{}, client{};
  if (!GetWindowRect(hwnd, &outer) || !GetClientRect(hwnd, &client)) return;
  double scale = windows::dpi_of_window(hwnd) / 96.0;
  int want_w = static_cast<int>(std::lround(r.width * scale));
  int want_h = static_cast<int>(std::lround(r.height * scale));
  // The frame's thickness is outer size minus client size, so adding it to the wanted client size
  // gives the outer size SetWindowPos expects. At 144 DPI the scale is 1.5: width 800 becomes
  // 1200, and an outer width of 1016 around a client width of 1000 yields 1216.
  int w = (outer.right - outer.left) + want_w - (client.right - client.left);
  int h = (outer.bottom - outer.top) + want_h - (client.bottom - client.top);
  // SetWindowPos sends its size messages before returning, so the flag must already be set by then
  // and is cleared only afterwards.
  windows::flags().programmatic_resize = true;
  SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
  windows::flags().programmatic_resize = false;
}

}  // namespace vorlix::wire
