#include <windows.h>
#include <shellapi.h>

#include "core/shutdown.h"
#include "webview/detail/engine_base.h"
#include "windows/host_subclass_win.h"
#include "windows/window_flags.h"
#include "wire/ui_queue.h"

namespace vorlix::core {

void shut_down(std::unique_ptr<webview::detail::engine_base> engine) {
  if (engine) {
    wire::stop_ui_closures();
    engine.reset();
  }
  if (windows::flags().tray_present) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = windows::host_window();
    data.uID = 1;
    Shell_NotifyIconW(NIM_DELETE, &data);
  }
  // The reader thread is not joined; it ends with the process.
  ExitProcess(0);
}

}  // namespace vorlix::core
