#include "windows/window_procs.h"

#include <map>

#include "windows/host_subclass_win.h"
#include "windows/window_flags.h"
#include "windows/window_registry.h"
#include "windows/window_rules.h"
#include "windows/window_services.h"

namespace vorlix::windows {

namespace {
std::map<HWND, int> dpi_memo;   // UI thread
HWND in_move_size = nullptr;    // UI thread
}  // namespace

HWND move_size_window() { return in_move_size; }
void set_move_size_window(HWND hwnd) { in_move_size = hwnd; }

int dpi_of_window(HWND hwnd) {
  using get_dpi_fn = UINT(WINAPI*)(HWND);
  static auto get_dpi = reinterpret_cast<get_dpi_fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = get_dpi && hwnd ? get_dpi(hwnd) : 0;
  return dpi ? static_cast<int>(dpi) : 96;
}

void move_size_step(HWND hwnd, UINT msg) {
  switch (msg) {
    case WM_MOVE:
      report_window_state(hwnd, -1);
      report_window_geometry(hwnd);
      break;
    case WM_ENTERSIZEMOVE:
      set_move_size_window(hwnd);
      break;
    case WM_EXITSIZEMOVE:
      set_move_size_window(nullptr);
      report_window_geometry(hwnd);
      break;
    default:
      break;
  }
}

void apply_minimum_size(HWND hwnd, LPARAM lparam, int min_width, int min_height) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
  if (!info) return;
  min_track t = minimum_track_size(min_width, min_height, dpi_of_window(hwnd) / 96.0,
                                   flags().programmatic_resize);
  if (t.x) info->ptMinTrackSize.x = *t.x;
  if (t.y) info->ptMinTrackSize.y = *t.y;
}

void remember_dpi(HWND hwnd) { dpi_memo[hwnd] = dpi_of_window(hwnd); }

LRESULT rescale_for_dpi(HWND hwnd, WPARAM wparam, bool skip_when_maximized,
                        const std::function<LRESULT()>& resize_step) {
  auto found = dpi_memo.find(hwnd);
  if (found == dpi_memo.end()) return resize_step();
  int old_dpi = found->second;
  dpi_memo.erase(found);
  RECT before{};
  GetClientRect(hwnd, &before);
  LRESULT result = resize_step();
  if (skip_when_maximized && IsZoomed(hwnd)) return result;
  auto size = rescaled_client(before.right - before.left, before.bottom - before.top, old_dpi,
                              HIWORD(wparam));
  if (size) set_client_size(hwnd, size->width, size->height);
  return result;
}

void restart_screens_timer() {
  if (HWND host = host_window()) SetTimer(host, screens_timer, 500, nullptr);
}

}  // namespace vorlix::windows
