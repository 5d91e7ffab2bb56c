#include "tools/open_message.h"

#include <gtest/gtest.h>

#include "tools/app_start.h"

namespace {

using vorlix::tools::open_message;

TEST(OpenMessage, FormsByTarget) {
  struct Case {
    const char* target;
    bool exists;
    const char* message;
  };
  const Case cases[] = {
      {"", false, "{\"activate\":true}\n"},
      {"", true, "{\"activate\":true}\n"},
      {"https://example.com/a?q=\"x\"", false, "{\"url\":\"https://example.com/a?q=\\\"x\\\"\"}\n"},
      {"myapp://open/item", false, "{\"url\":\"myapp://open/item\"}\n"},
      // A URL-looking target that names something on disk is a path.
      {"C://data/report.txt", true, "{\"paths\":[\"C://data/report.txt\"]}\n"},
      // Without "://" the file system is not asked: always a path.
      {"C:\\dir\\a b.txt", false, "{\"paths\":[\"C:\\\\dir\\\\a b.txt\"]}\n"},
      {"relative\tname", false, "{\"paths\":[\"relative\\tname\"]}\n"},
      {"caf\xC3\xA9", false, "{\"paths\":[\"caf\xC3\xA9\"]}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(open_message(c.target, c.exists), c.message) << c.target;
}

TEST(OpenMessage, OnlyUrlLookingTargetsNeedTheFileSystem) {
  EXPECT_TRUE(vorlix::tools::target_looks_like_url("https://x"));
  EXPECT_TRUE(vorlix::tools::target_looks_like_url("C://x"));
  EXPECT_FALSE(vorlix::tools::target_looks_like_url("mailto:a@b"));
  EXPECT_FALSE(vorlix::tools::target_looks_like_url(""));
}

TEST(AppStart, CommandLineIsTheQuotedPathAlone) {
  EXPECT_EQ(vorlix::tools::app_command_line(L"C:\\Program Files\\App\\app.exe"),
            L"\"C:\\Program Files\\App\\app.exe\"");
}

TEST(AppStart, WorkingDirectoryIsTheExecutablesFolder) {
  struct Case {
    const wchar_t* exe;
    const wchar_t* dir;
  };
  const Case cases[] = {
      {L"C:\\Program Files\\App\\app.exe", L"C:\\Program Files\\App"},
      {L"C:/apps/app.exe", L"C:/apps"},
      {L"C:\\apps/sub\\app.exe", L"C:\\apps/sub"},
      {L"\\\\server\\share\\app.exe", L"\\\\server\\share"},
      // A bare name starts in the current directory (empty means inherit it).
      {L"app.exe", L""},
      // Roots keep their separator; "C:" alone is a drive-relative directory.
      {L"C:\\app.exe", L"C:\\"},
      {L"\\app.exe", L"\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(vorlix::tools::app_working_directory(c.exe), c.dir);
}

}  // namespace
