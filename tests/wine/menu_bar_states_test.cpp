// The menu bar through full screen and minimize: full screen shows no bar, leaving it
// brings back the bar the window should have now, and a bar that comes or goes while the
// window is minimized leaves the page its size when it is restored.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch_fixture.h"

namespace vorlix::testing {
namespace {

SIZE client_of(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// Sends the lines, then waits for a query's answer: the UI thread has handled them all.
void run(normal_launcher& l, const std::vector<std::string>& lines) {
  static int n = 0;
  for (const auto& line : lines) l.send(line);
  const std::string id = "sync" + std::to_string(++n);
  l.send("GET " + id + " win");
  EXPECT_TRUE(l.server.read_until("GOT " + id + " ", launch_wait));
}

const std::vector<std::string> a_bar = {"MENUBEGIN", "MENU File", "ITEM save\tSave", "MENUEND"};
const std::vector<std::string> no_bar = {"MENUBEGIN", "MENUEND"};

TEST(MenuBarStates, FullScreenHidesTheBarAndLeavingItShowsTheCurrentOne) {
  struct full_screen_case {
    const char* what;
    std::vector<std::string> before, during;
    bool bar_after;
  };
  const full_screen_case cases[] = {
      {"bar kept", a_bar, {}, true},
      {"bar set while full screen", no_bar, a_bar, true},
      {"bar changed while full screen", a_bar, {"MENUBEGIN", "MENU Edit", "ITEM cut\tCut", "MENUEND"}, true},
      {"bar taken off while full screen", a_bar, no_bar, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    normal_launcher l;
    HWND main = top_of(l.state_when(navigated));
    ASSERT_TRUE(IsWindow(main));
    run(l, c.before);
    const SIZE page = client_of(main);

    run(l, {"WINOP fullscreen 1"});
    EXPECT_EQ(GetMenu(main), nullptr);
    EXPECT_EQ(client_of(main).cx, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(client_of(main).cy, GetSystemMetrics(SM_CYSCREEN));  // no bar over the page
    run(l, c.during);
    EXPECT_EQ(GetMenu(main), nullptr);
    EXPECT_EQ(client_of(main).cy, GetSystemMetrics(SM_CYSCREEN));

    run(l, {"WINOP fullscreen 0"});
    EXPECT_EQ(GetMenu(main) != nullptr, c.bar_after);
    // The page is back at its size, also when a bar came or went meanwhile.
    EXPECT_EQ(client_of(main).cx, page.cx);
    EXPECT_EQ(client_of(main).cy, page.cy);
    EXPECT_EQ(l.quit(), 0u);
  }
}

TEST(MenuBarStates, ABarChangedWhileMinimizedKeepsThePageSize) {
  struct minimized_case {
    const char* what;
    std::vector<std::string> before, during;
  };
  const minimized_case cases[] = {
      {"bar added", no_bar, a_bar},
      {"bar taken off", a_bar, no_bar},
      {"bar replaced", a_bar, {"MENUBEGIN", "MENU Other", "ITEM x\tX", "MENUEND"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    normal_launcher l;
    HWND main = top_of(l.state_when(navigated));
    ASSERT_TRUE(IsWindow(main));
    run(l, c.before);
    const SIZE page = client_of(main);
    run(l, {"WINOP minimize"});
    ASSERT_TRUE(IsIconic(main));
    run(l, c.during);
    run(l, {"WINOP restore"});
    ASSERT_FALSE(IsIconic(main));
    EXPECT_EQ(GetMenu(main) != nullptr, c.during != no_bar);
    EXPECT_EQ(client_of(main).cx, page.cx);
    EXPECT_EQ(client_of(main).cy, page.cy);
    EXPECT_EQ(l.quit(), 0u);
  }
}

// Full screen asked for while minimized: the window comes back with its bar and its page
// size whichever way it is left.
TEST(MenuBarStates, FullScreenEnteredWhileMinimized) {
  struct minimized_full_screen_case {
    const char* what;
    std::vector<std::string> after_minimize;
  };
  const minimized_full_screen_case cases[] = {
      {"left while still minimized", {"WINOP fullscreen 1", "WINOP fullscreen 0", "WINOP restore"}},
      {"restored, then left", {"WINOP fullscreen 1", "WINOP restore", "WINOP fullscreen 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    normal_launcher l;
    HWND main = top_of(l.state_when(navigated));
    ASSERT_TRUE(IsWindow(main));
    run(l, a_bar);
    const SIZE page = client_of(main);
    run(l, {"WINOP minimize"});
    ASSERT_TRUE(IsIconic(main));
    run(l, c.after_minimize);
    if (IsIconic(main)) run(l, {"WINOP restore"});
    EXPECT_FALSE(IsIconic(main));
    EXPECT_NE(GetMenu(main), nullptr);
    EXPECT_NE(GetWindowLongW(main, GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_EQ(client_of(main).cx, page.cx);
    EXPECT_EQ(client_of(main).cy, page.cy);
    EXPECT_EQ(l.quit(), 0u);
  }
}

}  // namespace
}  // namespace vorlix::testing
