// Menus, tray, context menus, hotkeys and drags in headless mode: no main window, the
// hidden host window receives the tray's and the hotkeys' messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "headless_fixture.h"
#include "polling.h"
#include "process_windows.h"

using namespace vorlix::testing;

namespace {

HWND host_of(DWORD pid) {
  HWND found = nullptr;
  holds_within([&] { return (found = top_window_of(pid, L"VorlixHost")) != nullptr; }, 5000);
  return found;
}

}  // namespace

TEST(MenusHeadless, WithoutAMainWindowOnlyTheHostWindowWorks) {
  headless_launcher l;
  HWND host = host_of(l.process->pid());
  ASSERT_TRUE(IsWindow(host));

  // Everything aimed at the main window finds none and does nothing.
  for (const char* line : {"MENUBEGIN", "MENU File", "ITEM save\tSave\tcmd+s", "MENUEND", "MENUBEGIN@main", "MENU X",
                           "ITEM x", "MENUEND", "MENUUPD save\tZ\t1\t0", "MENUUPD@main\tsave\tZ", "MENURESET@main",
                           "CTXBEGIN", "ITEM one", "CTXEND", "CTXSUPPRESS 1", "CTXCLEAR", "DRAGOUT x\tC:\\\\a.txt"})
    l.send(line);
  SendMessageW(host, WM_COMMAND, 1000, 0);

  l.send("TRAYBEGIN Headless\t\t1\ttip\t1");
  l.send("TRAYEND");
  PostMessageW(host, WM_APP + 2, 1, WM_LBUTTONUP);
  EXPECT_EQ(l.server.read_until("TRAY", wire_wait).value_or("<none>"), "TRAYCLICK");

  l.send("HKREG 1 hidden\tctrl+alt+shift+f7");
  EXPECT_EQ(l.server.read_until("GOT 1", wire_wait).value_or("<none>"), "GOT 1 {\"ok\":true}");
  PostMessageW(host, WM_HOTKEY, 1, 0);
  EXPECT_EQ(l.server.read_until("HOTKEY", wire_wait).value_or("<none>"), "HOTKEY hidden");
  PostMessageW(host, WM_HOTKEY, 77, 0);  // no such hotkey: ignored
  l.send("KEYSTROKE 2 ctrl+nope");
  std::vector<std::string> skipped;
  EXPECT_EQ(l.server.read_until("GOT 2", wire_wait, &skipped).value_or("<none>"), "GOT 2 {\"ok\":false,\"trusted\":true}");
  for (const auto& line : skipped) EXPECT_NE(line.rfind("HOTKEY", 0), 0u) << line;
  EXPECT_EQ(l.server.received().find("MENU "), std::string::npos);
  EXPECT_EQ(l.quit(), DWORD(0));
}
