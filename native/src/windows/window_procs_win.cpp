#include "windows/window_procs.h"

#include "platform/dpi.h"
#include "windows/window_registry.h"
#include "windows/window_rules.h"

namespace vorlix::windows {

void apply_minimum_size(HWND hwnd, LPARAM lparam, int min_width, int min_height) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
  if (!info) return;
  min_track t = minimum_track_size(min_width, min_height, platform::dpi_of(hwnd) / 96.0,
                                   programmatic_resize_active());
  if (t.x) info->ptMinTrackSize.x = *t.x;
  if (t.y) info->ptMinTrackSize.y = *t.y;
}

void rescale_for_dpi(HWND hwnd, WPARAM wparam, const RECT* suggested, int& window_dpi) {
  const int old_dpi = window_dpi;
  const int new_dpi = HIWORD(wparam);
  if (new_dpi > 0) window_dpi = new_dpi;
  RECT before{};
  GetClientRect(hwnd, &before);
  if (suggested) {
    SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (IsZoomed(hwnd)) return;
  auto size = rescaled_client(before.right - before.left, before.bottom - before.top, old_dpi, new_dpi);
  if (size) set_client_size(hwnd, size->width, size->height);
}

}  // namespace vorlix::windows
