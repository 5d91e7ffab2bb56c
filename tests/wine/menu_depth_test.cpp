// A menu bar as deep as the builder keeps, and one SUB deeper: the native bar has every
// kept level, nothing of the cut one, and an update of the deepest kept item reaches it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "launch_fixture.h"
#include "wire/menu_model.h"

namespace vorlix::testing {
namespace {

// The last "menu-dump <what>" line of the launcher's standard error, waited for.
std::string dump_line(normal_launcher& l, const std::string& what, DWORD ms = 8000) {
  const std::string mark = "launcher: menu-dump " + what;
  ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    const std::string err = l.process->err();
    if (auto at = err.rfind(mark); at != std::string::npos) {
      auto eol = err.find('\n', at);
      if (eol != std::string::npos) return err.substr(at, eol - at);
    }
    if (GetTickCount64() >= end) return {};
    Sleep(20);
  }
}

TEST(MenuDepth, TheDeepestKeptItemIsBuiltAndUpdated) {
  launch_options o;
  o.env = {{L"VORLIX_LAUNCHER_DEBUG", L"1"}};
  normal_launcher l(o);
  HWND main = top_of(l.state_when(navigated));
  ASSERT_TRUE(IsWindow(main));
  const std::size_t subs = wire::max_menu_depth - 1;  // the top menu is the first level
  l.send("MENUBEGIN");
  l.send("MENU Deep");
  for (std::size_t i = 0; i < subs; ++i) l.send("SUB s" + std::to_string(i));
  l.send("ITEM deep\tBottom");
  l.send("SUB cut");
  l.send("ITEM gone\tGone");
  l.send("SUBEND");
  for (std::size_t i = 0; i < subs; ++i) l.send("SUBEND");
  l.send("ITEM top\tTop");
  l.send("MENUEND");
  const std::string bar = dump_line(l, "bar main");
  ASSERT_FALSE(bar.empty()) << l.process->err();
  EXPECT_EQ(static_cast<std::size_t>(std::count(bar.begin(), bar.end(), '{')), wire::max_menu_depth) << bar;
  EXPECT_NE(bar.find("Bottom#"), std::string::npos) << bar;
  EXPECT_EQ(bar.find("Gone"), std::string::npos) << bar;
  EXPECT_NE(bar.find("Top#"), std::string::npos) << bar;  // the block went on at the top level

  l.send("MENUUPD deep\tRenamed\t1\t0");
  const std::string item = dump_line(l, "item deep");
  EXPECT_NE(item.find("Renamed#"), std::string::npos) << item;
  l.send("MENUUPD gone\tBack");  // the cut item never became one
  l.send("GET g1 win");
  EXPECT_TRUE(l.server.read_until("GOT g1 ", launch_wait));
  EXPECT_EQ(l.process->err().find("item gone"), std::string::npos);
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
