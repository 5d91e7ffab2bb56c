// Screen changes: a display or work-area change restarts a 500 ms debounce on the host
// window; its expiry sends "SYS screens" once for a burst of changes.
#include <windows.h>

#include "platform/message_ids.h"
#include "windows/feature.h"
#include "windows/host_subclass_win.h"
#include "wire/link.h"

namespace vorlix::windows::display {

namespace {

void restart_debounce() {
  if (HWND host = host_window()) SetTimer(host, platform::screens_debounce_timer, 500, nullptr);
}

bool on_display_change(HWND, UINT, WPARAM, LPARAM, LRESULT&) {
  restart_debounce();
  return false;
}

bool on_setting_change(HWND, UINT, WPARAM wp, LPARAM, LRESULT&) {
  if (wp == SPI_SETWORKAREA) restart_debounce();
  return false;
}

void on_debounce_expired(HWND host) {
  KillTimer(host, platform::screens_debounce_timer);
  wire::send_line("SYS screens");
}

}  // namespace

void register_feature(wire::handler_table&, windows::hooks& hooks) {
  hooks.on_message(WM_DISPLAYCHANGE, scope::host, &on_display_change);
  hooks.on_message(WM_SETTINGCHANGE, scope::host, &on_setting_change);
  hooks.on_timer(platform::screens_debounce_timer, &on_debounce_expired);
}

}  // namespace vorlix::windows::display
