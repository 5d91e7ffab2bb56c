/*
 * Reports window changes to the backend as state and geometry lines. Message hooks call in with a
 * window, whose registry id labels the line. State lines pass through a per-id memory that drops
 * repeats, while geometry lines are held back during a move/size loop.
 */
#include "windows/state/window_reports_win.h"

#include "windows/ops/window_op_state.h"
#include "windows/state/screens_win.h"
#include "windows/state/window_state_report.h"
#include "windows/window_registry.h"
#include "wire/link.h"

namespace vorlix::windows {

namespace {
HWND in_move_size = nullptr;  // the window in a move/size loop: its geometry waits for the end

last_window_states& last_states() {
  static last_window_states states;
  return states;
}
}  // namespace

void send_window_state(HWND hwnd, int focus) {
  if (!hwnd) return;
  const std::string id = window_id_of(hwnd, true);
  if (id.empty()) return;  // the headless host window and other unregistered windows
  window_state_inputs in;
  // Fullscreen comes from the flag kept for the main window, so any other window gets false here.
  in.main_fullscreen = hwnd == window_registry().main.hwnd && window_registry().main.fullscreen;
  in.zoomed = IsZoomed(hwnd) != FALSE;
  in.iconic = IsIconic(hwnd) != FALSE;
  in.focus_hint = focus;
  in.foreground = GetForegroundWindow() == hwnd;
  screen_list screens = current_screens();
  in.no_screens = screens.empty();
  in.screen_index = screen_index_of(screens, MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
  if (auto line = last_states().report(id, window_state_json(window_state_of(in)))) wire::send_line(*line);
}

void send_window_geometry(HWND hwnd) {
  // Covers WM_SIZE as well as WM_MOVE, since both hooks end up here while the loop runs.
  if (!hwnd || !op_state().geometry_reports || hwnd == in_move_size) return;
  const std::string id = window_id_of(hwnd, true);
  if (!id.empty()) wire::send_line("WINGEOM " + id);
}

void forget_last_window_state(const std::string& window_id) { last_states().forget(window_id); }

void move_size_step(HWND hwnd, UINT msg) {
  switch (msg) {
    case WM_MOVE:
      send_window_state(hwnd, -1);
      send_window_geometry(hwnd);
      break;
    case WM_ENTERSIZEMOVE:
      in_move_size = hwnd;
      break;
    case WM_EXITSIZEMOVE:
      // Cleared before the call below, which would otherwise still see the window in its loop and
      // send nothing.
      in_move_size = nullptr;
      send_window_geometry(hwnd);
      break;
    default:
      break;
  }
}

}  // namespace vorlix::windows
