// QUIT and the pipe's end reach a launcher whose UI thread is inside a system modal loop:
// the move loop, started by DRAGWIN or by the user pressing on the caption with the mouse
// button really held (SendInput), or an open tray menu. The loop ends and the launcher
// exits with 0, even before the button is released or the menu dismissed.
// Each case has a test process of its own: under Wine a second move loop started from the
// same test process did not begin.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialog_windows.h"
#include "headless_fixture.h"
#include "launch_fixture.h"
#include "secondary_fixture.h"
#include "platform/message_ids.h"
#include "process_windows.h"

namespace vorlix::testing {
namespace {

void mouse(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
}

template <typename Pred>
bool within(DWORD ms, Pred pred) {
  ULONGLONG end = GetTickCount64() + ms;
  while (!pred() && GetTickCount64() < end) Sleep(10);
  return pred();
}

bool in_move_loop(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && (info.flags & GUI_INMOVESIZE);
}

// The button goes up whatever happens, so no later test starts with it held.
struct held_button {
  held_button() { mouse(MOUSEEVENTF_LEFTDOWN); }
  ~held_button() { mouse(MOUSEEVENTF_LEFTUP); }
};

enum class start { dragwin, caption };
enum class ending { quit, pipe_end };

void quit_during_held_move(start how, ending end) {
  normal_launcher l;
  HWND main = top_of(l.state_when(navigated));
  ASSERT_TRUE(IsWindow(main));
  SetForegroundWindow(main);
  RECT r{};
  GetWindowRect(main, &r);
  const int x = (r.left + r.right) / 2;
  const int y = how == start::caption ? r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2
                                      : (r.top + r.bottom) / 2;
  SetCursorPos(x, y);
  {
    held_button held;
    ASSERT_TRUE(within(2000, [] { return GetAsyncKeyState(VK_LBUTTON) < 0; }));
    if (how == start::dragwin) l.send("DRAGWIN");  // the button is held in the page
    ASSERT_TRUE(within(5000, [&] { return in_move_loop(main); })) << "no move loop";
    SetCursorPos(x + 20, y + 10);  // a real drag moves
    if (end == ending::pipe_end) l.server.close();
    else l.send("QUIT");
    EXPECT_EQ(l.process->wait(5000), std::optional<DWORD>(0)) << "still running with the button held";
  }
  // Released: it must be gone by now at the latest.
  auto code = l.process->wait(8000);
  EXPECT_EQ(code, std::optional<DWORD>(0)) << l.process->err();
  if (!code) l.process->kill();
}

void quit_with_open_tray_menu(ending end) {
  launch_options o;
  o.env = {{L"VORLIX_LAUNCHER_DEBUG", L"1"}};
  normal_launcher l(o);
  HWND main = top_of(l.state_when(navigated));
  ASSERT_TRUE(IsWindow(main));
  for (const char* line : {"TRAYBEGIN Quit test\t\t1\ttip", "ITEM open\tOpen", "TRAYEND"}) l.send(line);
  ASSERT_TRUE(within(8000, [&] { return l.process->err().find("launcher: tray shown") != std::string::npos; }))
      << l.process->err();
  PostMessageW(main, platform::tray_callback_message, 1, WM_RBUTTONUP);  // a right click on the icon opens its menu
  ASSERT_TRUE(within(5000, [&] { return menu_open_in(l.process->pid()); })) << "no menu opened";
  if (end == ending::pipe_end) l.server.close();
  else l.send("QUIT");
  auto code = l.process->wait(8000);
  EXPECT_EQ(code, std::optional<DWORD>(0)) << "still running with the menu open";
  if (!code) l.process->kill();
}

// Headless, a secondary window's move runs inside the host loop's dispatch: the request
// must outlast it. Only its end is waited for here; the held phase is not asserted, as
// under load the loop was seen to last until the release (here and, once, by the caption).
void quit_during_held_secondary_move(ending end) {
  secondary_launcher l;
  l.send("WINOPEN side\t" + utf8_of(l.page) + "\tside");
  HWND side = l.window(L"side");
  ASSERT_TRUE(side);
  l.lines_until_barrier();
  SetForegroundWindow(side);
  RECT r{};
  GetWindowRect(side, &r);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  SetCursorPos(x, y);
  {
    held_button held;
    ASSERT_TRUE(within(2000, [] { return GetAsyncKeyState(VK_LBUTTON) < 0; }));
    l.send("DRAGWIN@side");
    ASSERT_TRUE(within(5000, [&] { return in_move_loop(side); })) << "no move loop";
    SetCursorPos(x + 20, y + 10);
    if (end == ending::pipe_end) l.server.close();
    else l.send("QUIT");
    l.process->wait(5000);
  }
  auto code = l.process->wait(8000);
  EXPECT_EQ(code, std::optional<DWORD>(0)) << "still running after the release: the request was lost\n"
                                            << l.process->err();
  if (!code) l.process->kill();
}

// A dialog's own loop is running when the request comes: the box, the prompt and a file
// dialog alike, on a headless launcher and on one with its main window.
TEST(QuitInModalLoop, QuitAndPipeEndEndAnOpenDialog) {
  const char* const dialogs[] = {"DLG q1 confirm\tSure?", "DLG q1 prompt\tName?", "DLG q1 open\ttxt"};
  for (const char* dialog : dialogs)
    for (bool headless : {true, false})
      for (ending end : {ending::quit, ending::pipe_end}) {
        SCOPED_TRACE(std::string(dialog) + (headless ? ", headless" : ", main window") +
                     (end == ending::quit ? ", QUIT" : ", pipe end"));
        std::unique_ptr<headless_launcher> h;
        std::unique_ptr<normal_launcher> n;
        peer::pipe_server* server = nullptr;
        peer::child* process = nullptr;
        if (headless) {
          h = std::make_unique<headless_launcher>();
          server = &h->server;
          process = h->process.get();
        } else {
          n = std::make_unique<normal_launcher>();
          n->state_when(navigated);
          server = &n->server;
          process = n->process.get();
        }
        server->write_line(dialog);
        ASSERT_NE(wait_for_dialog(process->pid()), nullptr) << process->err();
        if (end == ending::pipe_end) server->close();
        else server->write_line("QUIT");
        auto code = process->wait(8000);
        EXPECT_EQ(code, std::optional<DWORD>(0)) << "still running with the dialog open";
        if (!code) process->kill();
      }
}

TEST(QuitInModalLoop, QuitEndsADragwinMove) { quit_during_held_move(start::dragwin, ending::quit); }
TEST(QuitInModalLoop, PipeEndEndsADragwinMove) { quit_during_held_move(start::dragwin, ending::pipe_end); }
TEST(QuitInModalLoop, QuitEndsAMoveByTheCaption) { quit_during_held_move(start::caption, ending::quit); }
TEST(QuitInModalLoop, PipeEndEndsAMoveByTheCaption) { quit_during_held_move(start::caption, ending::pipe_end); }
TEST(QuitInModalLoop, QuitEndsAHeadlessSecondaryWindowsMove) { quit_during_held_secondary_move(ending::quit); }
TEST(QuitInModalLoop, PipeEndEndsAHeadlessSecondaryWindowsMove) { quit_during_held_secondary_move(ending::pipe_end); }
TEST(QuitInModalLoop, QuitEndsAnOpenTrayMenu) { quit_with_open_tray_menu(ending::quit); }
TEST(QuitInModalLoop, PipeEndEndsAnOpenTrayMenu) { quit_with_open_tray_menu(ending::pipe_end); }

}  // namespace
}  // namespace vorlix::testing
