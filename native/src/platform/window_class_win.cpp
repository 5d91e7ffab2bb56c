/*
 * Fills in a class for the executable's module and registers it, ignoring the result so that
 * repeated calls are harmless.
 */
#include "platform/window_class.h"

namespace vorlix::platform {

void register_window_class(const wchar_t* name, WNDPROC proc, HICON icon, bool arrow_cursor) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = name;
  wc.lpfnWndProc = proc;
  wc.hIcon = icon;
  // With a null class cursor, the window has to set its own.
  wc.hCursor = arrow_cursor ? LoadCursorW(nullptr, IDC_ARROW) : nullptr;
  RegisterClassExW(&wc);
}

}  // namespace vorlix::platform
