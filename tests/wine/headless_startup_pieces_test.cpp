// Start-up pieces used in-process: the Windows Runtime entry points' tri-state.
#include <gtest/gtest.h>

#include "core/winrt.h"

namespace vorlix::core {
namespace {

TEST(HeadlessStartupPieces, WinrtEntryPointsAreTriedOnceAndKept) {
  EXPECT_EQ(winrt_status(), winrt_state::untried);
  winrt_state first = load_winrt();
  ASSERT_NE(first, winrt_state::untried);
  EXPECT_EQ(load_winrt(), first);
  EXPECT_EQ(winrt_status(), first);
  if (first == winrt_state::loaded) {
    const winrt_functions& f = winrt();
    ASSERT_TRUE(f.ro_initialize && f.ro_get_activation_factory && f.create_string && f.delete_string &&
                f.string_raw_buffer);
    HSTRING s = nullptr;
    ASSERT_EQ(f.create_string(L"abc", 3, &s), S_OK);
    UINT32 n = 0;
    EXPECT_EQ(std::wstring(f.string_raw_buffer(s, &n)), L"abc");
    EXPECT_EQ(n, 3u);
    f.delete_string(s);
  }
}

}  // namespace
}  // namespace vorlix::core
