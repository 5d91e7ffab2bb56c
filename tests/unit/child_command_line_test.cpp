/*
 * Checks how an argument list becomes one command line for a child process. The first two
 * arguments are dropped and the rest joined with quotes where needed; fewer than three arguments
 * give no line.
 */
#include "tools/child_command_line.h"

#include <gtest/gtest.h>

namespace {

using vorlix::tools::child_command_line;

TEST(ChildCommandLine, NothingWithoutACommand) {
  EXPECT_FALSE(child_command_line({}));
  EXPECT_FALSE(child_command_line({L"launcher.exe"}));
  EXPECT_FALSE(child_command_line({L"launcher.exe", L"--run"}));
}

TEST(ChildCommandLine, DropsProgramAndModeWordAndQuotesTheRest) {
  struct Case {
    std::vector<std::wstring> args;
    std::wstring line;
  };
  const Case cases[] = {
      {{L"l.exe", L"--run", L"child.exe"}, L"child.exe"},
      {{L"l.exe", L"--spawn", L"C:\\My Apps\\child.exe", L"a"}, L"\"C:\\My Apps\\child.exe\" a"},
      {{L"l.exe", L"--run", L"c", L"", L"x y"}, L"c \"\" \"x y\""},
      {{L"l.exe", L"--run", L"c", L"say \"hi\"", L"dir\\ x\\"},
       L"c \"say \\\"hi\\\"\" \"dir\\ x\\\\\""},
      {{L"l.exe", L"--run", L"c", L"--run"}, L"c --run"},
  };
  for (const Case& c : cases) {
    auto line = child_command_line(c.args);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, c.line);
  }
}

}  // namespace
