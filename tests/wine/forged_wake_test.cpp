// Anything on the desktop can post to the launcher's windows. A wake message carries no
// code or data: forged ones, with any WPARAM/LPARAM and from another process, only make
// the launcher look at its own queue, and it keeps answering. System messages that carry
// a pointer are only ever sent: posted ones, aimed at every window the launcher has, are
// dropped unread.
#include <windows.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <vector>

#include "dialog_windows.h"
#include "headless_fixture.h"
#include "launch_fixture.h"
#include "secondary_fixture.h"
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

// Every window of the process: top-level ones with their children, and message-only ones.
std::vector<HWND> all_windows_of(DWORD pid) {
  window_search s{pid, nullptr, {}};
  auto add = [](HWND hwnd, LPARAM lp) -> BOOL {
    auto* s = reinterpret_cast<window_search*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == s->pid) s->found.push_back(hwnd);
    return TRUE;
  };
  EnumWindows(add, reinterpret_cast<LPARAM>(&s));
  for (HWND h = nullptr; (h = FindWindowExW(HWND_MESSAGE, h, nullptr, nullptr)) != nullptr;) add(h, reinterpret_cast<LPARAM>(&s));
  const std::vector<HWND> tops = s.found;
  for (HWND top : tops) EnumChildWindows(top, add, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Pointer-carrying system messages with pointers that are no memory of the launcher.
void forge_pointer_messages(HWND target) {
  struct forged {
    UINT msg;
    WPARAM wp;
  };
  const forged messages[] = {
      {WM_GETDPISCALEDSIZE, 288},         {WM_DPICHANGED, MAKEWPARAM(288, 288)}, {WM_GETMINMAXINFO, 0},
      {WM_NCCALCSIZE, TRUE},              {WM_WINDOWPOSCHANGING, 0},             {WM_WINDOWPOSCHANGED, 0},
      {WM_SETTEXT, 0},                    {WM_GETTEXT, 64},                      {WM_SETTINGCHANGE, 0},
      {WM_COPYDATA, 0},                   {WM_SIZING, WMSZ_BOTTOMRIGHT},         {WM_MOVING, 0},
      {WM_STYLECHANGING, static_cast<WPARAM>(GWL_STYLE)}, {WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE)},
      {WM_NCCREATE, 0},                   {WM_CREATE, 0},                        {WM_NOTIFY, 1},
      {WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE}, {WM_DEVICECHANGE, DBT_DEVICEARRIVAL}, {WM_HELP, 0},
      {WM_DRAWITEM, 1},                   {WM_MEASUREITEM, 1},                   {WM_INITDIALOG, 0},
      {WM_GETTITLEBARINFOEX, 0},          {WM_MENUGETOBJECT, 0},                 {EM_GETLINE, 0},
      {EM_REPLACESEL, TRUE},              {EM_GETSEL, 0x4141414141},             {EM_GETRECT, 0},
      {EM_SETTABSTOPS, 4},                {LB_GETTEXT, 0},                       {CB_GETLBTEXT, 0},
      {WM_TIMER, 1},
  };
  for (const forged& f : messages)
    for (LPARAM lp : {LPARAM{0x4242424242}, LPARAM{-1}}) PostMessageW(target, f.msg, f.wp, lp);
}

SIZE client_of(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// With and without a main window, a secondary window open and the taskbar's owner window
// made: each of them gets every forged message, twice over, and the launcher answers.
TEST(ForgedPointerMessages, EveryWindowOfTheLauncherDropsThem) {
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "headless" : "main window");
    secondary_launcher l({}, headless);
    l.send("WINOPEN side\t" + utf8_of(l.page) + "\tside");
    HWND side = l.window(L"side");
    ASSERT_TRUE(side);
    if (!headless) l.send("WINOP presence 0");
    l.lines_until_barrier();
    const SIZE page = client_of(side);
    for (int round = 0; round < 2; ++round) {
      auto targets = all_windows_of(l.process->pid());
      ASSERT_GE(targets.size(), headless ? 3u : 5u);
      for (HWND target : targets) forge_pointer_messages(target);
      l.lines_until_barrier();
    }
    EXPECT_TRUE(l.process->running()) << l.process->err();
    EXPECT_EQ(client_of(side).cx, page.cx);  // no forged DPI change resized it
    EXPECT_EQ(client_of(side).cy, page.cy);
    l.send("QUIT");
    EXPECT_EQ(l.process->wait(launch_wait), std::optional<DWORD>(0)) << l.process->err();
  }
}

// A dialog's own window procedure and its controls read their creation data and buffers
// through these pointers too: the prompt and the message box, each open, survive them all.
TEST(ForgedPointerMessages, OpenDialogsAndTheirControlsDropThem) {
  headless_launcher l;
  struct open_dialog {
    const char* command;
    const char* answer;
  };
  const open_dialog dialogs[] = {
      {"DLG q1 prompt\tName?\tdefault", "GOT 1 \"default\""},
      {"DLG q2 confirm\tSure?", "GOT 2 true"},
  };
  for (const open_dialog& d : dialogs) {
    SCOPED_TRACE(d.command);
    l.send(d.command);
    HWND box = wait_for_dialog(l.process->pid());
    ASSERT_NE(box, nullptr);
    for (int round = 0; round < 2; ++round)
      for (HWND target : all_windows_of(l.process->pid())) forge_pointer_messages(target);
    l.send("PERMCHK 9 camera");  // answered while the dialog's loop runs
    ASSERT_EQ(l.next(), "GOT 9 {\"status\":\"granted\"}") << l.process->err();
    press(box, IDOK);
    EXPECT_EQ(l.next(), d.answer);
  }
  EXPECT_EQ(l.quit(), 0u);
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
