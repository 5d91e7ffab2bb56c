// Menu, tray and context-menu blocks nested thousands of levels deep, closed or not: the
// launcher cuts them at its depth limit, says so on its debug output, builds the rest and
// keeps answering, QUIT included.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "headless_fixture.h"
#include "launch_fixture.h"

namespace vorlix::testing {
namespace {

// One block as a single write: begin, levels of SUB lines each with an item, end.
std::string deep_block(const std::string& begin, int levels, bool closed, const std::string& end) {
  std::string text = begin + "\n";
  if (begin == "MENUBEGIN") text += "MENU Deep\n";
  for (int i = 0; i < levels; ++i) text += "SUB s" + std::to_string(i) + "\tLevel\nITEM i" + std::to_string(i) + "\n";
  if (closed)
    for (int i = 0; i < levels; ++i) text += "SUBEND\n";
  return text + "ITEM last\tLast\n" + end;
}

TEST(DeepMenus, DeepBlocksAreCutAndTheLauncherGoesOn) {
  launch_options o;
  o.env = {{L"VORLIX_LAUNCHER_DEBUG", L"1"}};
  normal_launcher l(o);
  HWND main = top_of(l.state_when(navigated));
  ASSERT_TRUE(IsWindow(main));
  const struct {
    const char* begin;
    int levels;
    bool closed;
    const char* end;
  } blocks[] = {
      {"MENUBEGIN", 3000, true, "MENUEND"},
      {"MENUBEGIN", 2800, false, "MENUEND"},
      {"TRAYBEGIN Deep", 3000, true, "TRAYEND"},
      {"CTXBEGIN", 3000, false, "CTXEND"},
  };
  int n = 0;
  for (const auto& b : blocks) {
    SCOPED_TRACE(b.begin);
    l.send(deep_block(b.begin, b.levels, b.closed, b.end));
    const std::string id = "q" + std::to_string(++n);
    l.send("PERMCHK " + id + " camera");
    EXPECT_EQ(l.server.read_until("GOT " + id, launch_wait), "GOT " + id + " {\"status\":\"granted\"}")
        << l.process->err();
  }
  EXPECT_NE(GetMenu(main), nullptr);
  EXPECT_NE(l.process->err().find("launcher: menu deeper than 64 levels"), std::string::npos);
  l.send("TRAYREMOVE");
  EXPECT_EQ(l.quit(), 0u) << l.process->err();
}

TEST(DeepMenus, AHeadlessLauncherTakesFiftyThousandLevels) {
  headless_launcher l;
  l.send(deep_block("MENUBEGIN", 50000, false, "MENUEND"));
  l.send("PERMCHK 1 camera");
  EXPECT_EQ(l.server.read_until("GOT 1", wire_wait), "GOT 1 {\"status\":\"granted\"}") << l.process->err();
  EXPECT_EQ(l.quit(), 0u) << l.process->err();
}

}  // namespace
}  // namespace vorlix::testing
