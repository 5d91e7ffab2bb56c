#include "menus_input/dragdrop/drag_out_win.h"

#include <windows.h>
#include <ole2.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "menus_input/dragdrop/drag_log.h"
#include "menus_input/dragdrop/drag_objects_win.h"
#include "menus_input/dragdrop/file_list.h"
#include "platform/posted_messages.h"
#include "text/text.h"

namespace vorlix::menus_input::dragdrop {

namespace {

// One drag at a time owns the mouse: a second DRAGOUT waits for the first to end (the
// button is then usually up, and it ends at its own button check).
std::mutex drag_in_progress;

HGLOBAL file_list_block(const std::vector<std::string>& paths) {
  std::vector<std::wstring> wide;
  for (const auto& p : paths) wide.push_back(text::utf8_to_utf16(p));
  std::vector<std::uint8_t> bytes = dropfiles_block(wide);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return nullptr;
  void* to = GlobalLock(block);
  if (!to) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(to, bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

void run_drag(const std::vector<std::string>& paths) {
  drag_log(std::string("thread start, button=") + (GetAsyncKeyState(VK_LBUTTON) < 0 ? "down" : "UP"));
  POINT at{};
  GetCursorPos(&at);
  DWORD self = GetCurrentThreadId();
  DWORD other = 0;
  if (HWND under = WindowFromPoint(at)) {
    DWORD t = GetWindowThreadProcessId(under, nullptr);
    if (t && t != self) other = t;
  }
  bool attached = other && AttachThreadInput(self, other, TRUE);
  drag_log(std::string("input attach: ") + (attached ? "ok" : "no"));
  ReleaseCapture();
  if (GetAsyncKeyState(VK_LBUTTON) >= 0) {
    drag_log("ABORT: button already up before DoDragDrop");
    if (attached) AttachThreadInput(self, other, FALSE);
    return;
  }

  // Keeps the modal loop turning while the mouse input goes to the attached thread.
  std::atomic<bool> stop{false};
  std::thread nudge([&stop, self] {
    while (!stop.load()) {
      PostThreadMessageW(self, WM_MOUSEMOVE, 0, 0);
      Sleep(100);
    }
  });

  if (HGLOBAL block = file_list_block(paths)) {
    auto data = make_hdrop_data_object(block);
    auto source = make_drop_source();
    drag_log("DoDragDrop: entering (" + std::to_string(paths.size()) + " file(s))");
    DWORD effect = 0;
    HRESULT hr = DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
    char line[64];
    std::snprintf(line, sizeof line, "DoDragDrop: returned hr=0x%lx effect=%lu", static_cast<unsigned long>(hr),
                  static_cast<unsigned long>(effect));
    drag_log(line);
  }
  stop = true;
  nudge.join();
  if (attached) AttachThreadInput(self, other, FALSE);
}

void drag_worker(std::vector<std::string> paths) {
  std::lock_guard<std::mutex> one_at_a_time(drag_in_progress);
  if (FAILED(OleInitialize(nullptr))) return;
  platform::install_posted_message_filter();  // OLE's window and the drag loop live on this thread
  run_drag(paths);
  OleUninitialize();
  drag_log("thread end, live objects=" + std::to_string(live_drag_objects.load()));
}

}  // namespace

void start_drag_out(std::vector<std::string> paths) {
  try {
    std::thread(drag_worker, std::move(paths)).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the drag is dropped, as when OLE cannot start.
  }
}

}  // namespace vorlix::menus_input::dragdrop
