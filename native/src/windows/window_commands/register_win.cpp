/*
 * Carries out the title and size commands on live windows. Each handler finds its window first and
 * does nothing when there is none; the main title goes through the engine instead.
 */
#include "windows/feature.h"

#include "platform/dpi.h"
#include "text/text.h"
#include "webview/detail/engine_base.h"
#include "windows/state/screen_layout.h"
#include "windows/window_commands/records.h"
#include "windows/window_registry.h"

namespace vorlix::windows::window_commands {

namespace {

void handle_title(title& r, wire::engine_base* engine) {
  if (engine) webview::detail::checked(engine->set_title(r.text), "set_title");
}

void handle_title_at(title_at& r, wire::engine_base*) {
  HWND hwnd = resolve_window(r.window);
  if (hwnd) SetWindowTextW(hwnd, text::utf8_to_utf16(r.text).c_str());
}

// The client area becomes width x height logical pixels at the window's DPI.
void handle_size(size& r, wire::engine_base*) {
  HWND hwnd = r.window == "main" ? window_registry().main.hwnd : resolve_window(r.window);
  if (!hwnd) return;
  RECT outer{}, client{};
  // Both rectangles are needed: their difference is the frame, which SetWindowPos counts in the
  // size but the command does not.
  if (!GetWindowRect(hwnd, &outer) || !GetClientRect(hwnd, &client)) return;
  double scale = platform::dpi_of(hwnd) / 96.0;
  // Huge sizes saturate instead of overflowing into a negative window size.
  int want_w = round_to_int(r.width * scale);
  int want_h = round_to_int(r.height * scale);
  // At 144 DPI a width of 960 becomes 1440; with a frame 16 pixels wide in total, the window is
  // set to 1456.
  int w = saturating_add(want_w, (outer.right - outer.left) - (client.right - client.left));
  int h = saturating_add(want_h, (outer.bottom - outer.top) - (client.bottom - client.top));
  // Must outlive the SetWindowPos call, because WM_SIZE is delivered before that call returns.
  programmatic_resize_scope programmatic;
  SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<title, &handle_title>("TITLE");
  commands.on_ui<title_at, &handle_title_at>("TITLE@");
  commands.on_ui<size, &handle_size>("SIZE");
}

}  // namespace vorlix::windows::window_commands
