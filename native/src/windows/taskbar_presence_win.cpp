#include "windows/taskbar_presence.h"

#include <windows.h>

#include "platform/window_class.h"
#include "windows/window_registry.h"

namespace vorlix::windows {

namespace {

constexpr const wchar_t* owner_class = L"VorlixTaskbarOwner";

// Made on first use and kept for the rest of the process; never shown.
HWND owner_window = nullptr;

HWND taskbar_owner() {
  if (owner_window) return owner_window;
  platform::register_window_class(owner_class, &DefWindowProcW, nullptr, false);
  owner_window =
      CreateWindowExW(0, owner_class, L"", 0, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  return owner_window;
}

// Hiding around the owner change makes the shell drop or restore the button at once.
void set_owner(HWND hwnd, HWND owner) {
  const bool visible = IsWindowVisible(hwnd) != FALSE;
  if (visible) ShowWindow(hwnd, SW_HIDE);
  SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  if (visible) ShowWindow(hwnd, SW_SHOWNA);
}

}  // namespace

void set_taskbar_presence(bool on) {
  HWND main = window_registry().main.hwnd;
  if (!main) return;
  if (on) {
    window_registry().main.off_taskbar = false;
    set_owner(main, nullptr);
    return;
  }
  HWND owner = taskbar_owner();
  if (!owner) return;
  window_registry().main.off_taskbar = true;
  set_owner(main, owner);
}

}  // namespace vorlix::windows
