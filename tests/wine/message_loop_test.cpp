// The UI thread's message loops: the outermost one owns WM_QUIT, a loop inside another
// passes it on, and a quit request outlasts a modal loop that swallows WM_QUIT inside a
// dispatch. No loop may run inside a web view's event handler (debug builds stop there).
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/message_loop_win.h"
#include "platform/quit_request_win.h"
#include "platform/window_class.h"

namespace vorlix::platform {
namespace {

constexpr UINT run_inner = WM_APP + 70;
std::function<void()> inner;

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == run_inner && inner) {
    inner();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A system modal loop as Wine's move loop is: it ends at WM_QUIT and does not pass it on.
void swallowing_modal_loop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

TEST(MessageLoop, QuitReachesTheOutermostLoopWhicheverLoopTakesIt) {
  register_window_class(L"VorlixMessageLoopTest", &proc);
  HWND w = CreateWindowExW(0, L"VorlixMessageLoopTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(w, nullptr);
  struct scenario {
    const char* name;
    std::function<void(std::vector<std::string>&)> inside_dispatch;
  } scenarios[] = {
      {"a nested loop of ours takes WM_QUIT",
       [](std::vector<std::string>& log) {
         EXPECT_EQ(message_loop_depth(), 1);
         PostQuitMessage(0);
         bool ended_by_quit = !run_message_loop([&] {
           EXPECT_EQ(message_loop_depth(), 2);
           return true;
         });
         log.push_back(ended_by_quit ? "inner quit" : "inner done");
       }},
      {"a modal loop swallows WM_QUIT while the request stands",
       [](std::vector<std::string>& log) {
         quit_requested = true;
         PostQuitMessage(0);
         swallowing_modal_loop();
         log.push_back("modal ended");
       }},
  };
  for (const scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    std::vector<std::string> log;
    inner = [&] { s.inside_dispatch(log); };
    PostMessageW(w, run_inner, 0, 0);
    // The outer loop ends on its own only through WM_QUIT; a timer's turns and a deadline
    // keep a lost one from hanging the test.
    SetTimer(w, 1, 50, nullptr);
    const ULONGLONG deadline = GetTickCount64() + 3000;
    bool ended_by_quit = !run_message_loop([&] { return GetTickCount64() < deadline; });
    KillTimer(w, 1);
    inner = nullptr;
    EXPECT_TRUE(ended_by_quit);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(message_loop_depth(), 0);
    EXPECT_FALSE(quit_requested.load()) << "the outermost loop drops the request as it ends";
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "quit once";
  }
  DestroyWindow(w);
}

TEST(MessageLoop, NoLoopInsideAWebViewEvent) {
  EXPECT_DEBUG_DEATH(
      {
        web_view_event_scope in_event;
        run_message_loop([] { return false; });
      },
      "web view");
  EXPECT_FALSE(in_web_view_event());
}

}  // namespace
}  // namespace vorlix::platform
