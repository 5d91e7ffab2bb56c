// Windows torn down while their web view is still on its way: the runtime completes the
// creation with E_ABORT inside the window's DestroyWindow, and the launcher must take that
// in the middle of its own teardown (closing one window, or every window at the end).
#include <gtest/gtest.h>

#include <string>

#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

TEST(SecondaryTeardown, WindowsClosedWhileTheirWebViewIsOnItsWayCloseCleanly) {
  // The first controller comes as it should, every later one slowly or made ahead of time.
  secondary_launcher l(env_list{{L"VORLIX_STANDIN_CONTROLLER", L"slow:1500,late:1500,slow:1500,late:1500"}});
  for (const char* id : {"a", "b"}) l.send(std::string("WINOPEN ") + id + "\t" + utf8_of(l.page));
  ASSERT_TRUE(l.window(L"a") && l.window(L"b"));
  for (const char* id : {"a", "b"}) {
    l.send(std::string("WINCLOSE ") + id);
    EXPECT_EQ(l.next("WINCLOSED "), std::string("WINCLOSED ") + id);
  }
  // The same ids again: the aborted creations hand nothing to the new windows.
  for (const char* id : {"a", "b"}) l.send(std::string("WINOPEN ") + id + "\t" + utf8_of(l.page));
  HWND a = l.window(L"a");
  ASSERT_TRUE(a);
  EXPECT_TRUE(l.next("NAV {\"window\":\"a\",\"kind\":\"finish\""));
  EXPECT_TRUE(l.next("NAV {\"window\":\"b\",\"kind\":\"finish\""));
  value list = l.call(R"({"op":"list"})")["webviews"];
  std::size_t live = 0;
  for (std::size_t i = 0; i < list.size(); ++i) live += !list[i]["closed"].boolean();
  EXPECT_EQ(live, 2u) << list.dump();
  l.lines_until_barrier();
  EXPECT_EQ(l.quit(), 0u);
}

TEST(SecondaryTeardown, QuittingWithWebViewsOnTheirWayEndsInOrder) {
  secondary_launcher l(env_list{{L"VORLIX_STANDIN_CONTROLLER", L"slow:3000,late:3000,slow:3000"}});
  for (const char* id : {"q1", "q2", "q3"}) l.send(std::string("WINOPEN ") + id + "\t" + utf8_of(l.page));
  ASSERT_TRUE(l.window(L"q1") && l.window(L"q2") && l.window(L"q3"));
  l.lines_until_barrier();
  EXPECT_EQ(l.quit(), 0u) << l.process->err();
}

}  // namespace
}  // namespace vorlix::testing
