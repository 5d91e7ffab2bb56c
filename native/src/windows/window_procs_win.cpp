/*
 * Handles the minimum size and DPI steps for window procedures. remember_dpi has to run before
 * rescale_for_dpi, which takes the stored DPI out of dpi_memo, runs the caller's resize step and
 * then corrects the client size.
 */
#include "windows/window_procs.h"

#include <map>

#include "platform/dpi.h"
#include "windows/window_registry.h"
#include "windows/window_rules.h"

namespace vorlix::windows {

namespace {
std::map<HWND, int> dpi_memo;  // UI thread
}  // namespace

void apply_minimum_size(HWND hwnd, LPARAM lparam, int min_width, int min_height) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
  if (!info) return;
  min_track t = minimum_track_size(min_width, min_height, platform::dpi_of(hwnd) / 96.0,
                                   main_window().programmatic_resize);
  if (t.x) info->ptMinTrackSize.x = *t.x;
  if (t.y) info->ptMinTrackSize.y = *t.y;
}

void remember_dpi(HWND hwnd) { dpi_memo[hwnd] = platform::dpi_of(hwnd); }

LRESULT rescale_for_dpi(HWND hwnd, WPARAM wparam, bool skip_when_maximized,
                        const std::function<LRESULT()>& resize_step) {
  auto found = dpi_memo.find(hwnd);
  // Without a remembered DPI there is no ratio to scale by, so only the caller's step runs.
  if (found == dpi_memo.end()) return resize_step();
  int old_dpi = found->second;
  dpi_memo.erase(found);
  RECT before{};
  // Measured before the resize step, which may change the client area.
  GetClientRect(hwnd, &before);
  LRESULT result = resize_step();
  if (skip_when_maximized && IsZoomed(hwnd)) return result;
  // The high word of wparam is the new DPI: a client 800 wide going from 96 to 144 becomes 1200.
  auto size = rescaled_client(before.right - before.left, before.bottom - before.top, old_dpi,
                              HIWORD(wparam));
  if (size) set_client_size(hwnd, size->width, size->height);
  return result;
}

}  // namespace vorlix::windows
