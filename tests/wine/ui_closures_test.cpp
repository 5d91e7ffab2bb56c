// The UI hand-over: closures run in posting order on the UI thread, and none runs once
// shutdown has begun, whether it was queued before or posted after.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/window_class.h"
#include "wire/ui_post.h"
#include "wire/ui_queue.h"

namespace vorlix::wire {
namespace {

void pump_for(DWORD ms) {
  ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(5);
  }
}

// A stand-in host window that drains the queue on every wake, as the host subclass does.
LRESULT CALLBACK host_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == 0x8000 + 3) {
    run_ui_closures();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST(UiClosures, RunInOrderThenNoneAfterShutdownBegins) {
  platform::register_window_class(L"VorlixUiClosuresTest", &host_proc);
  HWND host = CreateWindowExW(0, L"VorlixUiClosuresTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(host, nullptr);
  set_ui_host_window(host);

  std::vector<int> order;
  std::thread poster([&] {
    for (int i = 0; i < 1000; ++i) post_ui_fn([&order, i](auto*) { order.push_back(i); });
  });
  poster.join();
  pump_for(500);
  ASSERT_EQ(order.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(order[i], i);

  // Queued before shutdown but not yet run, and posted after: neither runs.
  std::atomic<int> ran{0};
  for (int i = 0; i < 10; ++i) post_ui_fn([&ran](auto*) { ++ran; });
  stop_ui_closures();
  std::thread late([&] {
    for (int i = 0; i < 10; ++i) post_ui_fn([&ran](auto*) { ++ran; });
  });
  late.join();
  pump_for(300);
  EXPECT_EQ(ran.load(), 0);
  DestroyWindow(host);
}

}  // namespace
}  // namespace vorlix::wire
