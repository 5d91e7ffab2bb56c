// The UI hand-over: closures run in posting order on the UI thread, work left for the end
// of a run of like closures comes before anything else, and none runs once shutdown has
// begun, whether it was queued before or posted after.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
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

HWND make_host() {
  platform::register_window_class(L"VorlixUiClosuresTest", &host_proc);
  return CreateWindowExW(0, L"VorlixUiClosuresTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

std::vector<std::string> run_log;
void end_of_run() { run_log.push_back("end"); }

// A closure of a given kind that leaves work for the end of its run.
struct kinded final : ui_closure {
  kinded(const void* k, std::string n, bool leaves) : kind_(k), name(std::move(n)), leaves_work(leaves) {}
  void run(webview::detail::engine_base*) override {
    run_log.push_back(name);
    if (leaves_work) at_run_end(&end_of_run);
  }
  const void* kind() const override { return kind_; }
  const void* kind_;
  std::string name;
  bool leaves_work;
};

// Shutdown below is for good: this test comes first.
TEST(UiClosures, WorkLeftForTheEndOfARunComesBeforeAnythingElse) {
  HWND host = make_host();
  ASSERT_NE(host, nullptr);
  set_ui_host_window(host);

  // Outside a run it is done at once.
  at_run_end(&end_of_run);
  EXPECT_EQ(run_log, std::vector<std::string>{"end"});
  run_log.clear();

  static const char a = 0, b = 0;
  struct {
    const void* kind;
    const char* name;
    bool leaves;
  } posted[] = {
      {&a, "a1", true}, {&a, "a2", true}, {&b, "b1", false}, {&a, "a3", true},
      {nullptr, "n1", true}, {nullptr, "n2", false}, {&a, "a4", false}, {&a, "a5", true},
  };
  std::thread poster([&] {
    for (const auto& p : posted) post_ui(std::make_unique<kinded>(p.kind, p.name, p.leaves));
  });
  poster.join();
  pump_for(300);
  // Left twice in one run, done once; kindless closures are each a run of their own.
  EXPECT_EQ(run_log, (std::vector<std::string>{"a1", "a2", "end", "b1", "a3", "end", "n1", "end", "n2", "a4", "a5",
                                               "end"}));
  DestroyWindow(host);
}

// However many closures another thread posts while the UI thread is busy, one wake waits in
// its message queue for them all.
TEST(UiClosures, OneWakeWaitsForManyClosures) {
  HWND host = make_host();
  ASSERT_NE(host, nullptr);
  set_ui_host_window(host);
  int ran = 0;
  std::thread poster([&] {
    for (int i = 0; i < 500; ++i) post_ui_fn([&ran](auto*) { ++ran; });
  });
  poster.join();
  int wakes = 0;
  MSG msg;
  while (PeekMessageW(&msg, host, 0x8000 + 3, 0x8000 + 3, PM_REMOVE)) ++wakes;
  EXPECT_EQ(wakes, 1);
  run_ui_closures();  // the wake taken above; the rest of the batches wake themselves
  pump_for(300);
  EXPECT_EQ(ran, 500);
  DestroyWindow(host);
}

TEST(UiClosures, RunInOrderThenNoneAfterShutdownBegins) {
  HWND host = make_host();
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
