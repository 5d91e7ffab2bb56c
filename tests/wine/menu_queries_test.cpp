// The state queries read the menus' live item table, and CHROME rebuilds the bar: the
// window operations and the menus meet through the hooks they register.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "launch_fixture.h"

namespace vorlix::testing {
namespace {

std::string answer_of(normal_launcher& l, const std::string& id, const std::string& query) {
  l.send("GET " + id + " " + query);
  auto got = l.server.read_until("GOT " + id + " ", launch_wait);
  return got ? got->substr(5 + id.size()) : "<none>";
}

TEST(MenuQueries, ItemStatesAndTheChromeMenuRebuild) {
  normal_launcher l;
  HWND main = top_of(l.state_when(navigated));
  ASSERT_TRUE(IsWindow(main));
  for (const char* line : {"MENUBEGIN", "MENU File", "ITEM save\tSave", "ITEM off\tOff\t\td", "MENUEND"}) l.send(line);

  EXPECT_EQ(answer_of(l, "q1", "item:save"), "{\"exists\":true,\"label\":\"Save\",\"checked\":false,\"enabled\":true}");
  EXPECT_EQ(answer_of(l, "q2", "item:off"), "{\"exists\":true,\"label\":\"Off\",\"checked\":false,\"enabled\":false}");
  EXPECT_EQ(answer_of(l, "q3", "item:nope"), "{\"exists\":false}");
  l.send("MENUUPD save\tKept\t1");
  EXPECT_EQ(answer_of(l, "q4", "item:save"), "{\"exists\":true,\"label\":\"Kept\",\"checked\":true,\"enabled\":true}");
  EXPECT_NE(GetMenu(main), nullptr);

  // No tray icon: no position.
  EXPECT_EQ(answer_of(l, "q5", "traypos"), "null");
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
