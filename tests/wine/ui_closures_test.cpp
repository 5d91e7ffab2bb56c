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

#include "platform/message_loop_win.h"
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

// A closure that waits in a loop of its own (a modal dialog's, a menu's) until `until`
// has run: the closures behind it keep their order and still run meanwhile, after the work
// its run left.
struct waiting_closure final : ui_closure {
  explicit waiting_closure(const bool* until) : until_(until) {}
  void run(webview::detail::engine_base*) override {
    run_log.push_back("waits");
    at_run_end(&end_of_run);
    // A timer's turns and a deadline keep a closure that never comes from hanging the test.
    const UINT_PTR turns = SetTimer(nullptr, 0, 50, nullptr);
    const ULONGLONG deadline = GetTickCount64() + 3000;
    platform::run_message_loop([&] { return !*until_ && GetTickCount64() < deadline; });
    KillTimer(nullptr, turns);
    run_log.push_back(*until_ ? "waited" : "gave up");
  }
  const bool* until_;
};

TEST(UiClosures, ClosuresBehindOneInANestedLoopRunInsideIt) {
  HWND host = make_host();
  ASSERT_NE(host, nullptr);
  set_ui_host_window(host);
  run_log.clear();
  bool last_ran = false;
  struct case_ {
    const char* name;
    bool from_another_thread;
  } cases[] = {{"queued by the UI thread", false}, {"queued by another thread", true}};
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    run_log.clear();
    last_ran = false;
    auto post_all = [&] {
      post_ui(std::make_unique<waiting_closure>(&last_ran));
      post_ui_fn([](auto*) { run_log.push_back("second"); });
      post_ui_fn([&last_ran](auto*) {
        run_log.push_back("third");
        last_ran = true;
      });
    };
    if (c.from_another_thread)
      std::thread(post_all).join();
    else
      post_all();
    pump_for(300);
    EXPECT_EQ(run_log, (std::vector<std::string>{"waits", "end", "second", "third", "waited"}));
  }
  DestroyWindow(host);
}

// A closure that finds no window to wake waits for the next one: posted before the host
// window exists, or while the wake went to a window that was destroyed before it came.
TEST(UiClosures, AClosureWithoutAWindowToWakeRunsOnceThereIsOne) {
  struct case_ {
    const char* name;
    bool wake_lost_with_a_window;
  } cases[] = {{"no host window yet", false}, {"the woken window went away", true}};
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    HWND gone = make_host();
    ASSERT_NE(gone, nullptr);
    set_ui_host_window(gone);
    if (!c.wake_lost_with_a_window) DestroyWindow(gone);
    int ran = 0;
    std::thread([&] { post_ui_fn([&ran](auto*) { ++ran; }); }).join();
    if (c.wake_lost_with_a_window) DestroyWindow(gone);  // its wake goes with it
    pump_for(100);
    EXPECT_EQ(ran, 0);
    HWND host = make_host();
    ASSERT_NE(host, nullptr);
    set_ui_host_window(host);
    pump_for(300);
    EXPECT_EQ(ran, 1);
    DestroyWindow(host);
  }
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
