// Runs alone: a test here changes the prefix-wide app theme, which other launchers read.
// The launcher's subclass procedure on the main window: the deferred show, power and
// display broadcasts, work-area and theme changes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch_fixture.h"
#include "process_windows.h"

using namespace vorlix::testing;
using vorlix::standin::json::value;

namespace {

HWND main_window_of(normal_launcher& l) {
  value s = l.state_when([](const value& v) { return v["top"].integer() != 0; });
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(s["top"].integer()));
}

// Every line that arrives within ms, but the main window's navigation reports.
std::vector<std::string> lines_within(normal_launcher& l, DWORD ms) {
  std::vector<std::string> out;
  ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    ULONGLONG now = GetTickCount64();
    if (now >= end) break;
    auto line = l.server.read_line(static_cast<DWORD>(end - now));
    if (!line) break;
    if (line->rfind("NAV ", 0) != 0) out.push_back(*line);
  }
  return out;
}

// Every line up to and with the first that starts with `want`, but the navigation
// reports; empty when it does not come.
std::vector<std::string> lines_through(normal_launcher& l, const std::string& want, DWORD ms = 10000) {
  std::vector<std::string> out;
  ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    ULONGLONG now = GetTickCount64();
    if (now >= end) return {};
    auto line = l.server.read_line(static_cast<DWORD>(end - now));
    if (!line) return {};
    if (line->rfind("NAV ", 0) == 0) continue;
    out.push_back(*line);
    if (line->rfind(want, 0) == 0) return out;
  }
}

// Sent, as the system does: handled by the time the call returns.
void display_change(HWND hwnd) {
  SendMessageTimeoutW(hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024), SMTO_NORMAL, 5000, nullptr);
}

// Setting changes carry a string pointer: they are sent, never posted.
void setting_change(HWND hwnd, WPARAM what) {
  SendMessageTimeoutW(hwnd, WM_SETTINGCHANGE, what, 0, SMTO_NORMAL, 5000, nullptr);
}

// The launcher's top-level engine window, found without waiting for the stand-in.
HWND engine_window_of(DWORD pid) { return top_window_of(pid, L"webview"); }

bool visible_within(HWND hwnd, DWORD ms) {
  ULONGLONG end = GetTickCount64() + ms;
  while (!IsWindowVisible(hwnd) && GetTickCount64() < end) Sleep(50);
  return IsWindowVisible(hwnd) != FALSE;
}

struct theme_value {
  DWORD before = 1;
  bool had = false;
  theme_value() {
    DWORD size = sizeof before;
    had = RegGetValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &before, &size) ==
          ERROR_SUCCESS;
  }
  ~theme_value() {
    if (had) {
      set(before);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
    }
  }
  static void set(DWORD light) {
    RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &light, sizeof light);
  }
  static constexpr const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
};

}  // namespace

TEST(WindowHost, DeferredShowFallsBackToTheTimer) {
  launch_options opts;
  opts.env = {{L"VORLIX_DEFER_SHOW", L"1"}};
  normal_launcher l(opts);
  ASSERT_TRUE(l.theme.has_value());
  HWND main = engine_window_of(l.process->pid());
  ASSERT_TRUE(IsWindow(main));
  EXPECT_FALSE(IsWindowVisible(main));
  EXPECT_TRUE(visible_within(main, 8000));
  EXPECT_EQ(l.quit(), 0u);
}

TEST(WindowHost, AccessoryModeStaysHidden) {
  launch_options opts;
  opts.env = {{L"VORLIX_DEFER_SHOW", L"1"}, {L"VORLIX_ACTIVATION", L"accessory"}};
  normal_launcher l(opts);
  HWND main = main_window_of(l);
  ASSERT_TRUE(IsWindow(main));
  EXPECT_FALSE(visible_within(main, 4000));
  EXPECT_EQ(l.quit(), 0u);
}

TEST(WindowHost, PowerBroadcastsReportEachEdgeOnce) {
  normal_launcher l;
  HWND main = main_window_of(l);
  PostMessageW(main, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);  // no suspend before it
  PostMessageW(main, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  PostMessageW(main, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  PostMessageW(main, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
  PostMessageW(main, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  EXPECT_EQ(lines_through(l, "SYS wake"), (std::vector<std::string>{"SYS sleep", "SYS wake"}));
  EXPECT_TRUE(lines_within(l, 1000).empty());
  EXPECT_EQ(l.quit(), 0u);
}

TEST(WindowHost, DisplayAndWorkAreaChangesAreDebounced) {
  normal_launcher l;
  HWND main = main_window_of(l);
  // Two changes 300 ms apart fall into one 500 ms wait: a single report. A round the
  // machine stretched past the wait (timed around the handled calls) is tried again.
  bool tight = false;
  for (int round = 0; round < 4 && !tight; ++round) {
    ULONGLONG start = GetTickCount64();
    display_change(main);
    Sleep(300);
    display_change(main);
    tight = GetTickCount64() - start < 450;
    std::vector<std::string> first = lines_through(l, "SYS screens");
    std::vector<std::string> more = lines_within(l, 1000);
    if (!tight) {
      bool quiet = false;
      for (ULONGLONG end = GetTickCount64() + 20000; !quiet && GetTickCount64() < end;)
        quiet = lines_within(l, 1000).empty();
      ASSERT_TRUE(quiet) << "the launcher kept reporting";
      continue;
    }
    EXPECT_EQ(first, (std::vector<std::string>{"SYS screens"}));
    EXPECT_TRUE(more.empty()) << more.front();
  }
  EXPECT_TRUE(tight) << "no round kept the two changes within the wait";

  setting_change(main, SPI_SETWORKAREA);
  EXPECT_EQ(lines_through(l, "SYS screens"), (std::vector<std::string>{"SYS screens"}));
  EXPECT_TRUE(lines_within(l, 1000).empty());
  setting_change(main, SPI_SETMOUSE);
  EXPECT_TRUE(lines_within(l, 1000).empty());
  EXPECT_EQ(l.quit(), 0u);
}

TEST(WindowHost, ThemeChangeIsReportedOnce) {
  theme_value restore;
  theme_value::set(1);
  normal_launcher l;
  ASSERT_TRUE(l.theme.has_value());
  EXPECT_EQ(*l.theme, "SYS theme light");
  HWND main = main_window_of(l);

  setting_change(main, 0);
  EXPECT_TRUE(lines_within(l, 500).empty());
  theme_value::set(0);
  setting_change(main, 0);
  setting_change(main, 0);
  EXPECT_EQ(lines_within(l, 1000), (std::vector<std::string>{"SYS theme dark"}));
  EXPECT_EQ(l.quit(), 0u);
}
