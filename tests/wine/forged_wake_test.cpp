// Anything on the desktop can post to the launcher's windows. A wake message carries no
// code or data: forged ones, with any WPARAM/LPARAM and from another process, only make
// the launcher look at its own queue, and it keeps answering.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "headless_fixture.h"
#include "launch_fixture.h"
#include "platform/message_ids.h"

namespace vorlix::testing {
namespace {

struct window_search {
  DWORD pid;
  const wchar_t* cls;
  std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<window_search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (pid == s->pid && lstrcmpW(cls, s->cls) == 0) s->found.push_back(hwnd);
  return TRUE;
}

std::vector<HWND> windows_of(DWORD pid, const wchar_t* cls) {
  window_search s{pid, cls, {}};
  EnumWindows(&collect, reinterpret_cast<LPARAM>(&s));
  // Message-only windows are not enumerated; find them by class under HWND_MESSAGE.
  for (HWND h = nullptr; (h = FindWindowExW(HWND_MESSAGE, h, cls, nullptr)) != nullptr;) collect(h, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

void forge(HWND target) {
  const WPARAM wps[] = {0, 0x4141414141, static_cast<WPARAM>(-1), reinterpret_cast<WPARAM>(&forge)};
  const LPARAM lps[] = {0, 0x4242424242, -1};
  for (UINT msg : {platform::host_wake_message, platform::engine_wake_message, platform::tray_callback_message})
    for (WPARAM wp : wps)
      for (LPARAM lp : lps) PostMessageW(target, msg, wp, lp);
}

TEST(ForgedWake, HeadlessHostWindowKeepsAnswering) {
  headless_launcher l;
  auto hosts = windows_of(l.process->pid(), L"VorlixHost");
  ASSERT_EQ(hosts.size(), 1u);
  for (int round = 0; round < 3; ++round) {
    forge(hosts[0]);
    forge(HWND_BROADCAST);
    l.send("PERMCHK 1 camera");
    EXPECT_EQ(l.next(), "GOT 1 {\"status\":\"granted\"}");
  }
  EXPECT_EQ(l.quit(), 0u);
}

TEST(ForgedWake, EngineWindowsKeepAnswering) {
  normal_launcher l;
  auto main_windows = windows_of(l.process->pid(), L"webview");
  auto message_windows = windows_of(l.process->pid(), L"webview_message");
  ASSERT_EQ(main_windows.size(), 1u);
  ASSERT_EQ(message_windows.size(), 1u);
  for (int round = 0; round < 3; ++round) {
    forge(main_windows[0]);
    forge(message_windows[0]);
    l.send("PERMCHK 2 camera");
    EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT 2 {\"status\":\"granted\"}");  // past NAV lines
  }
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
