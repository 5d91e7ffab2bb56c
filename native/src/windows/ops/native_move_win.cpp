#include <windows.h>

#include "windows/ops/window_op_state.h"
#include "windows/ops/winop_win.h"
#include "windows/window_registry.h"

namespace vorlix::windows {

void start_native_move(const std::string& id, int hit) {
  HWND hwnd = resolve_window(id);
  const bool button_down = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
  auto& st = op_state();
  if (!hwnd || !button_down || st.move_in_progress) return;  // a quick click has already ended
  if (hit != HTCAPTION && !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_THICKFRAME)) return;

  // The web view's input window holds the capture while the button is down; take it away.
  POINT p{};
  GetCursorPos(&p);
  HWND under = WindowFromPoint(p);
  const DWORD ui_thread = GetCurrentThreadId();
  const DWORD under_thread = under ? GetWindowThreadProcessId(under, nullptr) : 0;
  if (under && under_thread != ui_thread) {
    AttachThreadInput(ui_thread, under_thread, TRUE);
    ReleaseCapture();
    AttachThreadInput(ui_thread, under_thread, FALSE);
  } else {
    ReleaseCapture();
  }
  // The system's modal loop runs inside this call until the button is released.
  st.move_in_progress = true;
  SendMessageW(hwnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MAKELPARAM(p.x, p.y));
  st.move_in_progress = false;
}

}  // namespace vorlix::windows
