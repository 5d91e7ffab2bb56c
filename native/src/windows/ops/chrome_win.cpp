#include <windows.h>

#include <dwmapi.h>
#include <webview2_sdk.h>
#include <wrl/client.h>

#include "platform/debug_log.h"
#include "windows/ops/chrome_parse.h"
#include "windows/ops/menu_bar_rebuild.h"
#include "windows/ops/window_moves_win.h"
#include "windows/ops/winop_win.h"
#include "windows/window_registry.h"

namespace vorlix::windows {

namespace {

// Newer than the system headers here: the documented attribute and value numbers.
constexpr DWORD corner_preference_attribute = 33;  // DWMWA_WINDOW_CORNER_PREFERENCE
constexpr DWORD backdrop_type_attribute = 38;      // DWMWA_SYSTEMBACKDROP_TYPE
constexpr DWORD corners_default = 0;               // DWMWCP_DEFAULT
constexpr DWORD corners_square = 1;                // DWMWCP_DONOTROUND

// "none" is 1 rather than 0, because 0 is DWMSBT_AUTO, which leaves the choice to the system.
DWORD backdrop_value(backdrop b) {
  switch (b) {
    case backdrop::none:
      return 1;  // DWMSBT_NONE
    case backdrop::transient_window:
      return 3;  // DWMSBT_TRANSIENTWINDOW
    case backdrop::main_window:
      break;
  }
  return 2;  // DWMSBT_MAINWINDOW
}

void set_dwm_value(HWND hwnd, DWORD attribute, DWORD value) {
  DwmSetWindowAttribute(hwnd, attribute, &value, sizeof value);  // older systems refuse it harmlessly
}

void set_background(const std::string& id, window_state& state, bool transparent, const std::string& field) {
  ICoreWebView2Controller* controller = state.controller.Get();
  HRESULT hr = E_FAIL;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller2> c2;
  if (controller && SUCCEEDED(controller->QueryInterface(IID_PPV_ARGS(&c2))) && c2) {
    COREWEBVIEW2_COLOR color = transparent ? COREWEBVIEW2_COLOR{0, 0, 0, 0} : COREWEBVIEW2_COLOR{255, 255, 255, 255};
    hr = c2->put_DefaultBackgroundColor(color);
  }
  platform::debug_line("dragdbg: chrome '%s' transparent=%s ctrl=%d setbg=%ld\n", id.c_str(), field.c_str(),
                        controller ? 1 : 0, static_cast<long>(hr));
}

}  // namespace

void run_chrome(const std::string& id, const std::vector<std::string>& fields) {
  HWND hwnd = resolve_window(id);
  if (!hwnd) return;
  window_state* state = state_of(hwnd);
  if (!state) return;
  // A secondary window's frame is its opening's choice: only the main window's follows the chrome.
  const bool is_main = state->is_main();
  const chrome_request r = parse_chrome(fields);

  if (r.frame) {
    if (is_main) state->frameless = !*r.frame;
    style_toggle(hwnd, WS_CAPTION, *r.frame);
  }
  if (r.show_menu_bar) state->show_menu_bar = *r.show_menu_bar;
  if (r.controls) {
    // The close button goes with the system menu; it cannot be removed on its own.
    style_toggle(hwnd, WS_SYSMENU, r.controls->system_menu);
    style_toggle(hwnd, WS_MINIMIZEBOX, r.controls->minimize_box);
    style_toggle(hwnd, WS_MAXIMIZEBOX, r.controls->maximize_box);
  }
  if (r.square_corners) {
    if (*r.square_corners) {
      if (is_main) state->square_corners = state->frameless = true;
      style_toggle(hwnd, WS_CAPTION, false);
      set_dwm_value(hwnd, corner_preference_attribute, corners_square);
    } else {
      if (is_main) state->square_corners = false;  // the frame stays as it is
      set_dwm_value(hwnd, corner_preference_attribute, corners_default);
    }
  }
  if (r.transparent) {
    state->transparent = *r.transparent;
    set_background(id, *state, *r.transparent, r.transparent_field);
  }
  if (r.backdrop_kind) set_dwm_value(hwnd, backdrop_type_attribute, backdrop_value(*r.backdrop_kind));
  if (r.rebuild_menu) rebuild_menu_bar(hwnd);
}

}  // namespace vorlix::windows
