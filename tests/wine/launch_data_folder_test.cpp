// A second launcher on a data folder that a running one uses with other options says so at
// once and ends, instead of waiting windowless for the start-up limit.
#include <gtest/gtest.h>

#include "launch_fixture.h"

namespace vorlix::testing {
namespace {

TEST(LaunchDataFolder, ASecondInstanceWithOtherOptionsOnTheFolderEndsAtOnceSayingWhy) {
  std::wstring shared = fresh_dir(L"shared-data");
  launch_options first_opts;
  first_opts.env = {{L"VORLIX_WEBVIEW2_DATA", shared}};
  normal_launcher first(first_opts);
  ASSERT_TRUE(first.theme);

  // Other browser arguments, same folder: refused by the runtime.
  launch_options other;
  other.env = {{L"VORLIX_WEBVIEW2_DATA", shared}, {L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"--lang=de"}};
  normal_launcher second(other, false);
  ASSERT_TRUE(second.server.accept(launch_wait, second.process.get())) << second.process->err();
  std::optional<DWORD> code = second.process->wait(launch_wait);
  ASSERT_TRUE(code) << "still waiting";
  EXPECT_EQ(*code, 1u);
  EXPECT_NE(second.process->err().find("launcher: the WebView2 data folder is in use by another instance with other "
                                       "options\n"),
            std::string::npos)
      << second.process->err();

  // The same options share the folder.
  normal_launcher same(first_opts);
  EXPECT_TRUE(same.theme);
  EXPECT_EQ(same.quit(), 0u);
  EXPECT_EQ(first.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
