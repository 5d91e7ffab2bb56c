// Taking the main window off the taskbar and back (alone and in accessory mode), and how
// the normal launch ends: work queued right before the quit, and a closed main window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "launch_fixture.h"
#include "polling.h"
#include "windows/taskbar_presence.h"
#include "windows/window_registry.h"

using namespace vorlix::testing;
using vorlix::standin::json::value;

namespace {

std::wstring class_of(HWND hwnd) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  return cls;
}

HWND main_window_of(normal_launcher& l) { return top_of(l.state_when(navigated)); }

bool executed_contains(const value& s, const std::string& code) {
  for (std::size_t i = 0; i < s["executed"].size(); ++i) {
    if (s["executed"][i].str() == code) return true;
  }
  return false;
}

}  // namespace

// The operation itself, on a window of this process standing in for the main window.
TEST(WindowTaskbar, PresenceMovesTheWindowBetweenOwnersAndKeepsItsVisibility) {
  namespace w = vorlix::windows;
  w::set_taskbar_presence(false);  // no main window yet: nothing happens
  EXPECT_FALSE(w::window_registry().main.off_taskbar);

  HWND first_owner = nullptr;
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "visible" : "hidden");
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(IsWindow(hwnd));
    if (visible) ShowWindow(hwnd, SW_SHOWNA);
    w::window_registry().main.hwnd = hwnd;

    w::set_taskbar_presence(false);
    HWND owner = GetWindow(hwnd, GW_OWNER);
    ASSERT_TRUE(IsWindow(owner));
    EXPECT_EQ(class_of(owner), L"VorlixTaskbarOwner");
    EXPECT_FALSE(IsWindowVisible(owner));
    EXPECT_TRUE(w::window_registry().main.off_taskbar);
    EXPECT_EQ(IsWindowVisible(hwnd) != FALSE, visible);
    // One owner for the whole process.
    if (!first_owner) first_owner = owner;
    EXPECT_EQ(owner, first_owner);

    w::set_taskbar_presence(true);
    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);
    EXPECT_FALSE(w::window_registry().main.off_taskbar);
    EXPECT_EQ(IsWindowVisible(hwnd) != FALSE, visible);

    w::window_registry().main.hwnd = nullptr;
    DestroyWindow(hwnd);
  }
  EXPECT_TRUE(IsWindow(first_owner));  // it outlives the windows it owned
}

TEST(WindowTaskbar, AccessoryModeTakesTheMainWindowOffTheTaskbar) {
  launch_options opts;
  opts.env = {{L"VORLIX_ACTIVATION", L"accessory"}};
  normal_launcher l(opts);
  HWND main = main_window_of(l);
  ASSERT_TRUE(IsWindow(main));
  EXPECT_FALSE(IsWindowVisible(main));

  HWND owner = GetWindow(main, GW_OWNER);
  ASSERT_TRUE(IsWindow(owner));
  EXPECT_EQ(class_of(owner), L"VorlixTaskbarOwner");
  EXPECT_FALSE(IsWindowVisible(owner));
  EXPECT_EQ(GetAncestor(owner, GA_PARENT), GetDesktopWindow());

  // Shown by hand, it is still owned; minimizing it hides it rather than leaving an
  // icon with no taskbar button to bring it back.
  ShowWindow(main, SW_SHOWNA);
  ASSERT_TRUE(holds_within([&] { return IsWindowVisible(main) != FALSE; }, 5000));
  EXPECT_EQ(GetWindow(main, GW_OWNER), owner);
  EXPECT_FALSE(IsWindowVisible(owner));
  PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(holds_within([&] { return !IsWindowVisible(main); }, 5000));
  EXPECT_FALSE(IsIconic(main));

  // The hidden owner does not keep the launcher alive once the main window is closed.
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(l.process->wait(launch_wait), 0u);
  EXPECT_EQ(l.process->err(), "");
}

TEST(WindowTaskbar, AnOrdinaryLaunchKeepsItsTaskbarButton) {
  normal_launcher l;
  HWND main = main_window_of(l);
  ASSERT_TRUE(IsWindow(main));
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
  EXPECT_EQ(l.quit(), 0u);
}

// EVAL and QUIT arrive in one write while the UI thread is held, so both are queued
// before either runs. A stand-in request posted behind them is answered after the
// script ran and before the loop sees the quit.
TEST(WindowTaskbar, ScriptQueuedJustBeforeQuitStillRuns) {
  // Two things may spoil a round on a loaded machine; such a round is run again, and a
  // clean one must show the script. The thread is held wherever it happens to be, maybe
  // with a lock the reader then waits for: the reader's answer to a row behind EVAL and
  // QUIT shows that it has queued both. And nothing outside shows that the stand-in has
  // posted the request before the thread goes on: one that came too late goes unanswered
  // (the launcher had ended).
  bool clean = false;
  for (int round = 0; round < 5 && !clean; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    normal_launcher l;
    HWND main = main_window_of(l);
    ASSERT_TRUE(IsWindow(main));
    DWORD ui_thread = GetWindowThreadProcessId(main, nullptr);
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, ui_thread);
    ASSERT_NE(thread, nullptr);

    SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr);  // held while idle, most likely
    ASSERT_NE(SuspendThread(thread), static_cast<DWORD>(-1));
    EXPECT_TRUE(l.server.write("EVAL window.x=1\nQUIT\nOSA behind tell\n"));
    const bool queued = l.server.read_until("GOT behind ", 5000).has_value();
    value seen;
    if (queued) {
      std::thread ask([&] { seen = l.state(); });
      Sleep(1000);  // the request's message is now behind them
      ResumeThread(thread);
      ask.join();
    } else {
      ResumeThread(thread);
    }
    CloseHandle(thread);

    clean = queued && seen["ok"].boolean();
    if (clean) EXPECT_TRUE(executed_contains(seen, "window.x=1")) << seen["executed"].dump();
    EXPECT_EQ(l.process->wait(launch_wait), 0u);
    EXPECT_EQ(l.process->err(), "");
  }
  EXPECT_TRUE(clean) << "no round had both lines queued and the request posted in time";
}

TEST(WindowTaskbar, ClosingTheMainWindowEndsTheLauncherOnce) {
  normal_launcher l;
  HWND main = main_window_of(l);
  ASSERT_TRUE(IsWindow(main));
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(l.process->wait(launch_wait), 0u);
  // The backend sees its pipe end (window reports may come first).
  while (l.server.read_line(launch_wait)) {
  }
  EXPECT_TRUE(l.server.ended());
  EXPECT_EQ(l.process->err(), "");
}
