// Window state and geometry reports from the window procedures, the last reported states,
// and bringing windows back on screen after a display change.
#include "windows/feature.h"

#include "windows/host_subclass_win.h"
#include "windows/ops/window_moves_win.h"
#include "windows/ops/window_op_state.h"
#include "windows/state/window_reports_win.h"
#include "windows/window_registry.h"

namespace vorlix::windows::state {

namespace {

bool is_main(HWND hwnd) { return hwnd && hwnd == window_registry().main.hwnd; }

bool host_move_size(HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT&) {
  if (is_main(hwnd)) move_size_step(hwnd, msg);
  return false;
}

bool secondary_move_size(HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT&) {
  move_size_step(hwnd, msg);
  return false;
}

bool host_size(HWND hwnd, UINT, WPARAM, LPARAM, LRESULT&) {
  send_window_state(hwnd, -1);
  if (is_main(hwnd)) send_window_geometry(hwnd);
  return false;
}

bool secondary_size(HWND hwnd, UINT, WPARAM, LPARAM, LRESULT&) {
  send_window_state(hwnd, -1);
  send_window_geometry(hwnd);
  return false;
}

// The hint, since the foreground window may not have switched yet.
bool activated(HWND hwnd, UINT, WPARAM wp, LPARAM, LRESULT&) {
  send_window_state(hwnd, LOWORD(wp) != WA_INACTIVE ? 1 : 0);
  return false;
}

bool rescue_after_display_change(HWND, UINT, WPARAM, LPARAM, LRESULT&) {
  if (!op_state().rescue_on_display_change) return false;
  if (HWND host = host_window(); host && IsWindowVisible(host)) bring_window_on_screen(host);
  for (const auto& [id, rec] : window_registry().secondary) {
    if (rec && rec->hwnd && IsWindowVisible(rec->hwnd)) bring_window_on_screen(rec->hwnd);
  }
  return false;
}

// A window opened later under the same id is reported afresh.
void closed(HWND, const std::string& window_id) { forget_last_window_state(window_id); }

}  // namespace

void register_feature(wire::handler_table&, windows::hooks& hooks) {
  for (UINT msg : {WM_MOVE, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}) {
    hooks.on_message(msg, scope::host, &host_move_size);
    hooks.on_message(msg, scope::secondary, &secondary_move_size);
  }
  hooks.on_message(WM_SIZE, scope::host, &host_size);
  hooks.on_message(WM_SIZE, scope::secondary, &secondary_size);
  hooks.on_message(WM_ACTIVATE, scope::both, &activated);
  hooks.on_message(WM_DISPLAYCHANGE, scope::host, &rescue_after_display_change);
  hooks.on_window_closed(&closed);
}

}  // namespace vorlix::windows::state
