// A secondary window's own minimum size against a real user resize: WM_GETMINMAXINFO
// reports it (outer size at the window's scale), and dragging the window's corner far in
// with the mouse (SendInput) stops there.
#include <windows.h>

#include <gtest/gtest.h>

#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

void mouse(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
}

int scaled(int logical, HWND hwnd) { return MulDiv(logical, static_cast<int>(GetDpiForWindow(hwnd)), 96); }

SIZE outer_of(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

TEST(SecondaryMinimumSize, AUserResizeStopsAtTheWindowsOwnMinimum) {
  secondary_launcher l;
  l.send("WINOPEN side\t" + utf8_of(l.page) + "\tside\t700x500");
  HWND side = l.window(L"side");
  ASSERT_TRUE(side);
  // Shown once its web view is there; only then can the user take its corner.
  ASSERT_TRUE(l.next(nav_line("side", "finish", l.page_url)));
  ULONGLONG shown = GetTickCount64() + 5000;
  while (!IsWindowVisible(side) && GetTickCount64() < shown) Sleep(20);
  ASSERT_TRUE(IsWindowVisible(side));
  l.send("WINOP@side minsize 400x300");
  l.lines_until_barrier();

  MINMAXINFO info{};
  SendMessageW(side, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, scaled(400, side));
  EXPECT_EQ(info.ptMinTrackSize.y, scaled(300, side));

  RECT r{};
  GetWindowRect(side, &r);
  ASSERT_GT(r.right - r.left, scaled(400, side));
  // The press must land on this window's corner, not on a window still above it there.
  const POINT corner{r.right - 2, r.bottom - 2};
  ULONGLONG on_top = GetTickCount64() + 5000;
  while (GetAncestor(WindowFromPoint(corner), GA_ROOT) != side && GetTickCount64() < on_top) {
    SetWindowPos(side, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(side);
    Sleep(50);
  }
  ASSERT_EQ(GetAncestor(WindowFromPoint(corner), GA_ROOT), side);
  SetCursorPos(corner.x, corner.y);  // the frame's bottom-right corner
  mouse(MOUSEEVENTF_LEFTDOWN);
  for (int step = 1; step <= 10; ++step) {
    SetCursorPos(r.right - 2 - step * (r.right - r.left) / 10, r.bottom - 2 - step * (r.bottom - r.top) / 10);
    Sleep(30);
  }
  mouse(MOUSEEVENTF_LEFTUP);
  ULONGLONG end = GetTickCount64() + 5000;
  while (outer_of(side).cx == r.right - r.left && GetTickCount64() < end) Sleep(20);
  EXPECT_EQ(outer_of(side).cx, scaled(400, side));
  EXPECT_EQ(outer_of(side).cy, scaled(300, side));
  l.send("QUIT");
  EXPECT_EQ(l.process->wait(launch_wait), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace vorlix::testing
