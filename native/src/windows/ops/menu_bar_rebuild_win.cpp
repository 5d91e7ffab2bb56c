/*
 * Keeps one rebuild callback and forwards to it; a later registration replaces the earlier one.
 */
#include "windows/ops/menu_bar_rebuild.h"

namespace vorlix::windows {

namespace {
menu_bar_rebuilder rebuilder = nullptr;
}  // namespace

void set_menu_bar_rebuilder(menu_bar_rebuilder fn) { rebuilder = fn; }

void rebuild_menu_bar(HWND hwnd) {
  if (rebuilder && hwnd) rebuilder(hwnd);
}

}  // namespace vorlix::windows
