// A context menu opened in a secondary window belongs to that window: it comes to the
// front and owns the menu, so a role item types into the page that was clicked.
// Serial: it drives the desktop's keyboard and foreground window.
#include <windows.h>

#include <gtest/gtest.h>

#include "process_windows.h"
#include "polling.h"
#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

void tap(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

TEST(SecondaryContextMenu, OpensOverTheClickedWindow) {
  secondary_launcher l({}, false);
  l.send("WINOPEN w1\t" + utf8_of(l.page));
  HWND w = l.window(L"w1");
  ASSERT_TRUE(w);
  const std::string view = l.webview_field(w);
  for (const char* line : {"CTXBEGIN", "ITEM one\tOne", "CTXEND"}) l.send(line);
  l.lines_until_barrier();

  value raised = l.call("{\"op\":\"contextMenu\"," + view + ",\"x\":10,\"y\":10,\"async\":true}");
  // Keys sent before the menu is up go nowhere: its window is waited for.
  EXPECT_TRUE(holds_within([&] { return menu_open_in(l.process->pid()); })) << "no menu opened";
  EXPECT_EQ(GetForegroundWindow(), w);
  Sleep(100);
  tap(VK_DOWN);
  Sleep(100);
  tap(VK_RETURN);
  EXPECT_EQ(l.next("CTX "), "CTX one");
  EXPECT_TRUE(l.call("{\"op\":\"event\",\"event\":" + std::to_string(raised["event"].integer()) + "}")["handled"].boolean());
  l.send("QUIT");
  EXPECT_EQ(l.process->wait(launch_wait), DWORD(0));
}

}  // namespace
}  // namespace vorlix::testing
