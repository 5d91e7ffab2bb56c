// Size hints, the attempt budget, runtime discovery values and the DPI context rule.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/dpi_awareness.h"
#include "webview/detail/backends/attempt_budget.h"
#include "webview/detail/backends/runtime_discovery.h"
#include "webview/detail/size_hint.h"

using namespace webview::detail;

// Hints 0, 3 and 9 resize the client area, and 3 also drops the thick frame and the maximize box.
// Hints 1 and 2 leave the size alone and ask for a stored limit instead.
TEST(EngineSizeHint, Plans) {
  constexpr std::uint32_t base = 0x00C00000u;  // caption only
  constexpr std::uint32_t resizable = base | style_thick_frame | style_maximize_box;
  struct {
    int w, h, hint;
    std::uint32_t style;
    int dpi;
    std::uint32_t want_style;
    bool resize;
    int cw, ch;
    bool min, max;
  } cases[] = {
      {800, 600, 0, base, 96, resizable, true, 800, 600, false, false},
      {800, 600, 0, base, 144, resizable, true, 1200, 900, false, false},
      {801, 601, 0, base, 120, resizable, true, 1001, 751, false, false},  // integer maths
      {640, 480, 3, resizable, 96, base, true, 640, 480, false, false},
      {300, 200, 1, base, 144, resizable, false, 0, 0, true, false},
      {1000, 900, 2, base, 144, resizable, false, 0, 0, false, true},
      {10, 10, 9, base, 96, resizable, true, 10, 10, false, false},  // unknown hint: none
  };
  for (const auto& c : cases) {
    // Sizes scale by dpi / 96 and the fraction is cut: 800 at 144 gives 1200, while 801 at 120 is
    // 1001.25 and gives 1001.
    auto p = plan_set_size(c.w, c.h, c.hint, c.style, c.dpi);
    EXPECT_EQ(p.style, c.want_style) << c.w << " hint " << c.hint;
    EXPECT_EQ(p.resize, c.resize);
    EXPECT_EQ(p.client_width, c.cw);
    EXPECT_EQ(p.client_height, c.ch);
    EXPECT_EQ(p.store_min, c.min);
    EXPECT_EQ(p.store_max, c.max);
  }
}

// Doubling INT_MAX at 192 dpi leaves the int range, so the result is held at the limit with its
// sign kept.
TEST(EngineSizeHint, HugeRequestsDoNotWrap) {
  EXPECT_EQ(scale_by_dpi(INT_MAX, 192), INT_MAX);
  EXPECT_EQ(scale_by_dpi(INT_MIN, 192), INT_MIN);
  EXPECT_EQ(scale_ratio(INT_MAX, 3, 1), INT_MAX);
  EXPECT_EQ(scale_ratio(800, 144, 96), 1200);
  // A zero divisor returns the value unscaled instead of dividing.
  EXPECT_EQ(scale_ratio(800, 144, 0), 800);
}

TEST(EngineAttemptBudget, SharedAcrossRuns) {
  attempt_budget budget;
  // The cast is needed because 0x80004005 lies above the int32 range; as a signed value it is
  // negative, which marks a failed HRESULT.
  std::vector<std::int32_t> results(5, static_cast<std::int32_t>(0x80004005u));
  results.push_back(0);
  std::size_t next = 0;
  std::vector<int> pauses;
  // Past the six stored results this keeps failing with -1, so the second run ends when the budget
  // does.
  auto attempt = [&] { return next < results.size() ? results[next++] : -1; };
  auto pause = [&](int ms) { pauses.push_back(ms); };

  EXPECT_EQ(run_attempts(budget, attempt, pause), attempt_outcome::waiting);
  EXPECT_EQ(budget.attempts_made, 6);
  EXPECT_EQ(pauses, std::vector<int>(5, 200));

  // A later failure (from a completion handler) continues with what is left.
  pauses.clear();
  // The first run used 6 of 60 attempts, five failures and the success. That leaves 54, with 53
  // pauses between them.
  EXPECT_EQ(run_attempts(budget, attempt, pause), attempt_outcome::spent);
  EXPECT_EQ(budget.attempts_made, 60);
  EXPECT_EQ(pauses.size(), 53u);  // no pause after the last attempt
  EXPECT_EQ(run_attempts(budget, attempt, pause), attempt_outcome::spent);
  EXPECT_EQ(budget.attempts_made, 60);
}

TEST(EngineAttemptBudget, InvalidStateMeansWait) {
  attempt_budget budget;
  int calls = 0;
  // hr_invalid_state is not retried: one call ends the run with the same outcome as success.
  auto outcome = run_attempts(budget, [&] { ++calls; return hr_invalid_state; }, [](int) {});
  EXPECT_EQ(outcome, attempt_outcome::waiting);
  EXPECT_EQ(calls, 1);
}

TEST(EngineRuntimeDiscovery, ClientValues) {
  const std::wstring tail = L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  // The explicit length 18 keeps two trailing NULs after 16 characters of path; they must not
  // reach the version or the DLL path.
  struct {
    std::wstring value;
    bool found;
    std::wstring version;
    std::wstring dll;
  } cases[] = {
      {L"C:\\R\\120.0.2210.91", true, L"120.0.2210.91", L"C:\\R\\120.0.2210.91\\" + tail},
      {L"C:\\R\\120.0.2210.91\\", false, L"", L""},  // nothing after the last backslash
      {std::wstring(L"C:\\R\\90.0.1150.0\0\0", 18), true, L"90.0.1150.0", L"C:\\R\\90.0.1150.0\\" + tail},
      {L"C:\\R\\90.0.1149.99", false, L"90.0.1149.99", L""},
      {L"C:/R\\1.2.3000/", true, L"1.2.3000/", L"C:/R\\1.2.3000/" + tail},  // no extra separator
      {L"C:\\x\\9.9.5000", true, L"9.9.5000", L"C:\\x\\9.9.5000\\" + tail},
      {L"120.0.2210.91", false, L"", L""},
      // A relative folder would be found from the working directory.
      {L"R\\120.0.2210.91", false, L"", L""},
      {L"\\R\\120.0.2210.91", false, L"", L""},
      {L"C:R\\120.0.2210.91", false, L"", L""},
      {L"\\\\server\\share\\120.0.2210.91", true, L"120.0.2210.91", L"\\\\server\\share\\120.0.2210.91\\" + tail},
      {L"", false, L"", L""},
  };
  for (const auto& c : cases) {
    // The third number decides: 1150 passes and 1149 fails, yet 9.9.5000 passes with a lower first
    // number. A version that is too low is still reported, but without a DLL path.
    auto info = runtime_from_client_value(c.value);
    EXPECT_EQ(info.found, c.found) << std::string(c.value.begin(), c.value.end());
    EXPECT_EQ(info.version, c.version);
    EXPECT_EQ(info.dll_path, c.dll);
    EXPECT_EQ(info.kind, 0);
  }
}

TEST(EngineRuntimeDiscovery, DataFolderOverrideLength) {
  EXPECT_FALSE(usable_data_folder_override(L""));
  EXPECT_TRUE(usable_data_folder_override(L"C:\\d"));
  // A run of letters is no full path, yet 259 of them pass, so the check here turns on length.
  EXPECT_TRUE(usable_data_folder_override(std::wstring(259, L'a')));
  EXPECT_FALSE(usable_data_folder_override(std::wstring(260, L'a')));
}

TEST(EngineDpiAwareness, ContextByVersion) {
  using vorlix::engine::dpi_context;
  using vorlix::engine::dpi_context_for;
  struct {
    bool known;
    unsigned major, minor, build;
    dpi_context want;
  } cases[] = {
      {true, 10, 0, 14393, dpi_context::per_monitor},
      {true, 10, 0, 15062, dpi_context::per_monitor},
      {true, 10, 0, 15063, dpi_context::per_monitor_v2},
      {true, 10, 0, 22631, dpi_context::per_monitor_v2},
      {true, 10, 1, 0, dpi_context::per_monitor_v2},
      {true, 11, 0, 0, dpi_context::per_monitor_v2},
      {true, 6, 3, 9600, dpi_context::per_monitor},
      {false, 0, 0, 0, dpi_context::per_monitor_v2},
  };
  for (const auto& c : cases) {
    // Major, minor and build are compared in that order, so 10.1 build 0 counts as newer than 10.0
    // build 15063. An unknown version takes per_monitor_v2.
    EXPECT_EQ(dpi_context_for(c.known, c.major, c.minor, c.build), c.want)
        << c.major << "." << c.minor << "." << c.build;
  }
}
