#include <windows.h>

#include "platform/posted_messages.h"
#include "platform/ui_queue.h"

namespace vorlix::platform {

namespace {

// Called for every message a GetMessage or PeekMessage of this thread takes from the
// queue, whichever loop asks: sent messages never pass here. Each one also leaves room for
// a wake the full queue refused.
LRESULT CALLBACK filter_posted(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION) {
    resend_refused_wake();
    if (auto* msg = reinterpret_cast<MSG*>(lp); msg && refused_when_posted(msg->message, msg->lParam)) {
      msg->message = WM_NULL;
      msg->wParam = 0;
      msg->lParam = 0;
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

void install_posted_message_filter() {
  static thread_local HHOOK hook = nullptr;  // lives as long as the thread: the process ends with it
  if (!hook) hook = SetWindowsHookExW(WH_GETMESSAGE, &filter_posted, nullptr, GetCurrentThreadId());
}

}  // namespace vorlix::platform
