// WINOPEN and WINCLOSE.
#include <windows.h>
#include <dwmapi.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "platform/dpi.h"
#include "text/text.h"
#include "webviews/secondary/secondary_windows.h"
#include "webviews/shared_environment.h"
#include "windows/app_icon.h"
#include "windows/host_subclass_win.h"
#include "windows/ops/menu_bar_rebuild.h"
#include "windows/secondary_window.h"
#include "windows/window_registry.h"

namespace vorlix::webviews::secondary {

double window_scale() {
  HWND reference = windows::window_registry().main.hwnd ? windows::window_registry().main.hwnd : windows::host_window();
  return reference ? platform::dpi_of(reference) / 96.0 : 1.0;
}

namespace {

// Called once per monitor while EnumDisplayMonitors runs, with `out` carrying the caller's vector.
// Returning TRUE even on failure skips that monitor and keeps the enumeration going.
BOOL CALLBACK add_screen(HMONITOR monitor, HDC, LPRECT, LPARAM out) {
  auto& screens = *reinterpret_cast<std::vector<screen_box>*>(out);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  const double scale = platform::monitor_scale(monitor);
  const RECT& m = info.rcMonitor;
  screen_box s;
  // Origin and size are both divided by the monitor's own scale: device left 1920 and width 2560
  // at 1.5 become logical 1280 and 1707.
  s.x = static_cast<int>(std::lround(m.left / scale));
  s.y = static_cast<int>(std::lround(m.top / scale));
  s.width = static_cast<int>(std::lround((m.right - m.left) / scale));
  s.height = static_cast<int>(std::lround((m.bottom - m.top) / scale));
  s.monitor_left = m.left;
  s.monitor_top = m.top;
  s.scale = scale;
  screens.push_back(s);
  return TRUE;
}

}  // namespace

// Every monitor with its logical origin taken from its own device origin: exact for one
// screen and for screens of one scale.
std::vector<screen_box> screens_for_placement() {
  std::vector<screen_box> screens;
  EnumDisplayMonitors(nullptr, nullptr, &add_screen, reinterpret_cast<LPARAM>(&screens));
  return screens;
}

namespace {

// Window id to the serial of its current opening. open_window writes an entry once the window
// exists, and forget_opening removes it at teardown.
std::map<std::string, std::uint64_t>& openings() {
  static std::map<std::string, std::uint64_t> m;
  return m;
}

}  // namespace

// Uses find rather than operator[], so asking about an unknown id adds no entry. Serials start at
// 1, which keeps 0 free to mean none.
std::uint64_t opening_of(const std::string& window_id) {
  auto found = openings().find(window_id);
  return found == openings().end() ? 0 : found->second;
}

void forget_opening(const std::string& window_id) { openings().erase(window_id); }

void open_window(const open_request& r) {
  if (windows::window_state* existing = windows::find_secondary(r.id)) {
    ShowWindow(existing->hwnd, SW_SHOW);
    SetForegroundWindow(existing->hwnd);
    return;
  }
  const DWORD style = r.frameless ? (WS_POPUP | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
                                  : WS_OVERLAPPEDWINDOW;
  double scale = window_scale();
  std::optional<device_position> position;
  if (r.position) {
    position = to_device(screens_for_placement(), r.position->first, r.position->second);
    scale = position->scale;
  }
  const int client_w = device_size(r.width, scale);
  const int client_h = device_size(r.height, scale);
  RECT outer{0, 0, client_w, client_h};
  if (!r.frameless) AdjustWindowRect(&outer, style, FALSE);
  const int outer_w = outer.right - outer.left;
  const int outer_h = outer.bottom - outer.top;

  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (position) {
    rect64 v{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
             GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    std::tie(x, y) = clamp_to_virtual_screen(position->x, position->y, outer_w, v);
  }
  const DWORD ex_style = (r.frameless || r.transparent) ? WS_EX_NOREDIRECTIONBITMAP : 0;
  HWND owner = r.owner.empty() ? nullptr : windows::resolve_window(r.owner);

  // The record is the window's object: in the registry before the window exists, so its
  // first messages find it (the non-client size of a frameless window among them).
  auto& registry = windows::window_registry().secondary;
  auto owned = std::make_unique<windows::window_state>();
  windows::window_state& record = *owned;
  record.transparent = r.transparent;
  record.frameless = r.frameless;
  record.show_menu_bar = r.show_menu_bar;
  record.url = r.url;
  registry[r.id] = std::move(owned);
  HWND hwnd = windows::create_secondary_window(record, ex_style, style, text::utf8_to_utf16(r.caption).c_str(), x,
                                               y, outer_w, outer_h, owner);
  if (!hwnd) {
    registry.erase(r.id);
    return;
  }
  static std::uint64_t serial = 0;
  openings()[r.id] = ++serial;

  windows::webview_context context{r.id, hwnd, nullptr, nullptr};
  windows::run_webview_step(windows::webview_step::window_created, context);
  if (windows::window_registry().main.headless) {
    // The icons APPICON set win over the start-up icon, each size on its own.
    HICON large = windows::run_time_large_icon() ? windows::run_time_large_icon() : windows::app_icon();
    HICON small_icon = windows::run_time_small_icon() ? windows::run_time_small_icon() : windows::app_icon();
    if (large || small_icon) {
      SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
      SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
    }
  }
  if (r.square_corners) {
    DWORD corner = 1;  // DWMWCP_DONOTROUND
    DwmSetWindowAttribute(hwnd, 33 /* DWMWA_WINDOW_CORNER_PREFERENCE */, &corner, sizeof corner);
  }

  if (r.frameless)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  windows::rebuild_menu_bar(hwnd);  // the application's menu bar, when the window may show one
  windows::set_client_size(hwnd, client_w, client_h);
  ShowWindow(hwnd, SW_SHOW);

  controller_request request;
  request.window_id = r.id;
  request.hwnd = hwnd;
  request.opening = serial;
  request.transparent = r.transparent;
  request.frameless = r.frameless;
  auto handler = make_controller_handler(std::move(request));
  request_controller(r.id, hwnd, handler.Get());
}

void close_window(const std::string& window_id) {
  if (windows::is_main_id(window_id)) return;
  // Closed before the next command runs: a WINOPEN of the same id right behind it must
  // make a new window, not find this one about to go.
  if (HWND hwnd = windows::resolve_window(window_id)) SendMessageW(hwnd, WM_CLOSE, 0, 0);
}

}  // namespace vorlix::webviews::secondary
