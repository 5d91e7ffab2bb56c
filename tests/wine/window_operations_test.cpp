// Window operations on real windows of this process, standing in for the main window and
// a secondary window: moves, sizes, styles, full screen and back, and bad input.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "windows/ops/menu_bar_rebuild.h"
#include "windows/ops/window_op_state.h"
#include "windows/ops/winop_win.h"
#include "windows/secondary_window.h"
#include "windows/window_procs.h"
#include "windows/window_registry.h"

namespace w = vorlix::windows;

namespace {

// The width and height are the outer size, frame included, so the client area of a default window
// is smaller than what is asked for. STATIC is a class the system registers itself, which saves
// the tests a window class and procedure of their own. The caller owns the handle; the guards
// below take it over and destroy it.
HWND make_window(int x, int y, int width, int height, DWORD style = WS_OVERLAPPEDWINDOW) {
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"ops", style, x, y, width, height, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  // SW_SHOWNA shows the window without activating it, so creating one does not take the focus from
  // another.
  ShowWindow(hwnd, SW_SHOWNA);
  return hwnd;
}

// Outer rectangle in screen coordinates. Right and bottom are exclusive, so a plain difference
// gives the width or height.
RECT rect_of(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}
SIZE client_of(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}
LONG_PTR style_of(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_STYLE); }
LONG_PTR ex_style_of(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_EXSTYLE); }

// Empties this thread's queue and returns; PeekMessageW does not wait as GetMessageW would when
// nothing is queued.
void pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

// A test window as the main window, or as secondary window "side"; reset afterwards.
struct as_main {
  HWND hwnd;
  explicit as_main(HWND h) : hwnd(h) { w::window_registry().main.hwnd = h; }
  ~as_main() {
    w::window_registry().main = w::window_state{};
    w::op_state() = {};
    DestroyWindow(hwnd);
  }
};
struct as_secondary {
  HWND hwnd;
  as_secondary(const std::string& id, HWND h) : hwnd(h) {
    auto rec = std::make_unique<w::window_state>();
    rec->hwnd = h;
    w::window_registry().secondary[id] = std::move(rec);
  }
  ~as_secondary() {
    w::window_registry().secondary.clear();
    DestroyWindow(hwnd);
  }
};

// The main window's minimum size applied as its procedure applies it.
LRESULT CALLBACK main_min_size_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_GETMINMAXINFO) w::apply_minimum_size(hwnd, lp, w::window_registry().main.min_width, w::window_registry().main.min_height);
  return result;
}
HWND make_main_with_minimum(int width, int height) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &main_min_size_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VorlixTestMinimum";
  RegisterClassW(&wc);  // a second registration fails harmlessly
  HWND hwnd = CreateWindowExW(0, L"VorlixTestMinimum", L"main", WS_OVERLAPPEDWINDOW, 20, 20, width, height,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(hwnd, SW_SHOWNA);
  return hwnd;
}

// A real secondary window (its own procedure) under id, gone with the fixture.
struct real_secondary {
  HWND hwnd = nullptr;
  explicit real_secondary(const std::string& id, int width, int height) {
    auto rec = std::make_unique<w::window_state>();
    w::window_state& r = *rec;
    w::window_registry().secondary[id] = std::move(rec);
    hwnd = w::create_secondary_window(r, 0, WS_OVERLAPPEDWINDOW, L"side", 60, 60, width, height, nullptr);
    r.hwnd = hwnd;
    ShowWindow(hwnd, SW_SHOWNA);
  }
  ~real_secondary() {
    DestroyWindow(hwnd);  // its teardown takes the record out of the registry
    w::window_registry().secondary.clear();
  }
};

int scaled(int logical, HWND hwnd) { return MulDiv(logical, static_cast<int>(GetDpiForWindow(hwnd)), 96); }

}  // namespace

TEST(WindowOperations, MovesInLogicalAndDevicePixels) {
  as_main m(make_window(100, 100, 400, 300));
  struct {
    const char* op;
    LONG left, top;
  } cases[] = {
      {"pos 50 60", 50, 60},
      {"pos 10", 50, 60},            // needs both numbers
      {"spos 0 10 20", 10, 20},      // one monitor at 100 %
      {"spos 0 30 40 px", 30, 40},
      {"spos 1 0 0", 30, 40},        // no screen 1
      {"spos -1 0 0", 30, 40},
      {"spos 0 7", 30, 40},          // fewer than three values
      {"spos 0 Infinity 0", 30, 40},  // an infinity is a bad number, like NaN
      {"spos 0 0 -inf", 30, 40},
      {"spos 0 1e999 5 px", 30, 40},
      {"pos -5000 -5000", -5000, -5000},  // on no screen: placed through the nearest, not clamped
      {"onscreen", 0, 0},            // and brought back
  };
  for (const auto& c : cases) {
    w::run_winop("main", c.op);
    RECT r = rect_of(m.hwnd);
    EXPECT_EQ(r.left, c.left) << c.op;
    EXPECT_EQ(r.top, c.top) << c.op;
    EXPECT_EQ(r.right - r.left, 400) << c.op;
  }
  // Huge values saturate: the window is moved somewhere, nothing breaks.
  w::run_winop("main", "pos 99999999999 -99999999999");
  w::run_winop("main", "spos 0 1e308 -1e308");
  w::run_winop("main", "spos 0 inf nan");
  EXPECT_TRUE(IsWindow(m.hwnd));
  w::run_winop("main", "onscreen");
  RECT r = rect_of(m.hwnd);
  EXPECT_GE(r.left, 0);
  EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
}

// Pins the threshold from both sides. At sw - 24, sh - 24 a piece of 24 by 24 pixels is still on
// the screen and the window stays. One pixel lower leaves 24 by 23, and the window is moved until
// its right and bottom edges meet the screen's: on a 1280 by 1024 screen that is left 1280 - 400 =
// 880 and top 1024 - 300 = 724.
TEST(WindowOperations, BringOnScreenLeavesA24PixelPieceAlone) {
  as_main m(make_window(0, 0, 400, 300));
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  SetWindowPos(m.hwnd, nullptr, sw - 24, sh - 24, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  w::run_winop("main", "onscreen");
  EXPECT_EQ(rect_of(m.hwnd).left, sw - 24);
  SetWindowPos(m.hwnd, nullptr, sw - 24, sh - 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  w::run_winop("main", "onscreen");
  EXPECT_EQ(rect_of(m.hwnd).left, sw - 400);
  EXPECT_EQ(rect_of(m.hwnd).top, sh - 300);
  // A maximized window is left alone.
  SetWindowPos(m.hwnd, nullptr, -3000, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(m.hwnd, SW_MAXIMIZE);
  // Read after maximizing, because that replaces the rectangle at -3000. The comparison is with
  // the maximized position, whatever the system chose for it.
  RECT before = rect_of(m.hwnd);
  w::run_winop("main", "onscreen");
  EXPECT_EQ(rect_of(m.hwnd).left, before.left);
}

TEST(WindowOperations, SizesCentreAndShowStates) {
  as_main m(make_window(10, 10, 400, 300));
  w::run_winop("main", "pxsize 321 123");
  EXPECT_EQ(client_of(m.hwnd).cx, 321);
  EXPECT_EQ(client_of(m.hwnd).cy, 123);
  EXPECT_FALSE(w::programmatic_resize_active());
  for (const char* bad : {"pxsize 0 100", "pxsize 100", "pxsize -5 5", "pxsize x y"}) {
    w::run_winop("main", bad);
    EXPECT_EQ(client_of(m.hwnd).cx, 321) << bad;
  }
  w::run_winop("main", "pxsize 99999999999 99999999999");  // saturates, no wrap to a negative size
  EXPECT_GT(client_of(m.hwnd).cx, 321);
  w::run_winop("main", "pxsize 321 123");

  RECT r = rect_of(m.hwnd);
  w::run_winop("main", "center");
  RECT c = rect_of(m.hwnd);
  EXPECT_EQ(c.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
  EXPECT_EQ(c.right - c.left, r.right - r.left);

  w::run_winop("main", "minimize");
  EXPECT_TRUE(IsIconic(m.hwnd));
  w::run_winop("main", "restore");
  EXPECT_FALSE(IsIconic(m.hwnd));
  w::run_winop("main", "zoom");
  EXPECT_TRUE(IsZoomed(m.hwnd));
  w::run_winop("main", "zoom");
  EXPECT_FALSE(IsZoomed(m.hwnd));
  w::run_winop("main", "hide");
  EXPECT_FALSE(IsWindowVisible(m.hwnd));
  w::window_registry().main.deferred_show_pending = true;
  w::run_winop("main", "show 0");
  EXPECT_TRUE(IsWindowVisible(m.hwnd));
  EXPECT_FALSE(w::window_registry().main.deferred_show_pending);
  w::run_winop("main", "minimize");
  w::run_winop("main", "show 0");  // restores without activating
  EXPECT_FALSE(IsIconic(m.hwnd));

  w::run_winop("main", "minsize 400x300");
  EXPECT_EQ(w::window_registry().main.min_width, 400);
  EXPECT_EQ(w::window_registry().main.min_height, 300);
  EXPECT_EQ(client_of(m.hwnd).cx, 321);  // not at once
  w::run_winop("main", "minsize 500");
  EXPECT_EQ(w::window_registry().main.min_width, 400);
}

TEST(WindowOperations, FullScreenSavesOnceAndRestores) {
  as_main m(make_window(30, 40, 500, 350));
  const RECT before = rect_of(m.hwnd);
  const LONG_PTR style = style_of(m.hwnd);
  w::run_winop("main", "fullscreen 1");
  EXPECT_TRUE(w::window_registry().main.fullscreen);
  RECT full = rect_of(m.hwnd);
  EXPECT_EQ(full.left, 0);
  EXPECT_EQ(full.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(full.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_TRUE(style_of(m.hwnd) & WS_POPUP);
  EXPECT_FALSE(style_of(m.hwnd) & WS_CAPTION);
  w::run_winop("main", "fullscreen 1");  // keeps the placement saved first
  w::run_winop("main", "fullscreen 0");
  EXPECT_FALSE(w::window_registry().main.fullscreen);
  RECT after = rect_of(m.hwnd);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_EQ(style_of(m.hwnd) & (WS_CAPTION | WS_THICKFRAME | WS_POPUP), style & (WS_CAPTION | WS_THICKFRAME | WS_POPUP));

  w::run_winop("main", "fullscreen");  // toggles
  EXPECT_TRUE(w::window_registry().main.fullscreen);
  w::run_winop("main", "fsscreen 0");  // leaves, centres, enters
  EXPECT_TRUE(w::window_registry().main.fullscreen);
  w::run_winop("main", "fullscreen");
  EXPECT_FALSE(w::window_registry().main.fullscreen);
}

// Click-through chosen while full screen outlasts it, both ways: leaving full screen must
// neither drop it nor bring back one that was turned off (a window no click reaches).
TEST(WindowOperations, ClickThroughSetInFullScreenSurvivesLeavingIt) {
  as_main m(make_window(30, 40, 500, 350));
  constexpr LONG_PTR bits = WS_EX_LAYERED | WS_EX_TRANSPARENT;
  w::run_winop("main", "fullscreen 1");
  w::run_winop("main", "clickthrough 1");
  w::run_winop("main", "fullscreen 0");
  EXPECT_EQ(ex_style_of(m.hwnd) & bits, bits);
  EXPECT_TRUE(w::window_registry().main.click_through);

  w::run_winop("main", "fullscreen 1");
  w::run_winop("main", "clickthrough 0");
  w::run_winop("main", "fullscreen 0");
  EXPECT_EQ(ex_style_of(m.hwnd) & bits, WS_EX_LAYERED);
  EXPECT_FALSE(w::window_registry().main.click_through);
}

// So do style changes: the frame, the controls and resizing asked for while full screen
// are what the window has once it leaves full screen.
TEST(WindowOperations, StyleChangesInFullScreenSurviveLeavingIt) {
  as_main m(make_window(30, 40, 500, 350));
  w::run_winop("main", "fullscreen 1");
  w::run_winop("main", "resizable 0");
  // The fields go by position: the first is the frame, the second the window controls.
  w::run_chrome("main", {"0", "none"});
  w::run_winop("main", "fullscreen 0");
  // A single surviving bit makes the masked value non-zero, so this demands that every one of them
  // is gone.
  EXPECT_FALSE(style_of(m.hwnd) & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
  EXPECT_FALSE(style_of(m.hwnd) & WS_POPUP);

  w::run_winop("main", "fullscreen 1");
  w::run_winop("main", "resizable 1");
  w::run_chrome("main", {"1", "all"});
  w::run_winop("main", "fullscreen 0");
  // WS_OVERLAPPEDWINDOW combines the caption, system menu, sizing border and both boxes. It takes
  // "resizable 1" and the chrome command together to bring them all back.
  EXPECT_EQ(style_of(m.hwnd) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
}

TEST(WindowOperations, SecondaryWindowRows) {
  as_main m(make_window(0, 0, 300, 200));
  as_secondary s("side", make_window(50, 50, 300, 200));
  w::run_winop("side", "fullscreen");  // a secondary window is maximized instead
  EXPECT_TRUE(IsZoomed(s.hwnd));
  EXPECT_FALSE(w::window_registry().main.fullscreen);
  w::run_winop("side", "fullscreen 1");
  EXPECT_FALSE(IsZoomed(s.hwnd));
  w::run_winop("side", "clickthrough 1");  // main window only
  EXPECT_FALSE(ex_style_of(s.hwnd) & WS_EX_TRANSPARENT);
  w::run_winop("side", "hideonclose 1");
  EXPECT_FALSE(w::window_registry().main.hide_on_close);
  w::run_winop("side", "minsize 200x100");
  EXPECT_EQ(w::find_secondary("side")->min_width, 200);
  EXPECT_EQ(w::window_registry().main.min_width, 0);
  w::run_winop("side", "fsscreen 0");
  EXPECT_TRUE(IsZoomed(s.hwnd));
  w::run_winop("side", "level floating");
  EXPECT_TRUE(ex_style_of(s.hwnd) & WS_EX_TOPMOST);
  EXPECT_EQ(w::window_registry().main.level, "normal");  // only the main window's level is kept

  // Ids that name no window do nothing.
  RECT r = rect_of(m.hwnd);
  for (const char* id : {"nope", "Side", "side "}) w::run_winop(id, "pos 500 500");
  EXPECT_EQ(rect_of(m.hwnd).left, r.left);
}

TEST(WindowOperations, StackingStylesAndFlags) {
  as_main m(make_window(0, 0, 400, 300));
  w::run_winop("main", "ontop 1");
  EXPECT_TRUE(ex_style_of(m.hwnd) & WS_EX_TOPMOST);
  w::run_winop("main", "ontop 0");
  EXPECT_FALSE(ex_style_of(m.hwnd) & WS_EX_TOPMOST);

  w::run_winop("main", "level overlay");
  EXPECT_TRUE(ex_style_of(m.hwnd) & WS_EX_TOPMOST);
  EXPECT_EQ(w::window_registry().main.level, "overlay");
  w::run_winop("main", "level desktop");
  EXPECT_FALSE(ex_style_of(m.hwnd) & WS_EX_TOPMOST);
  EXPECT_EQ(w::window_registry().main.level, "desktop");
  w::run_winop("main", "level foo");
  EXPECT_EQ(w::window_registry().main.level, "normal");

  const SIZE client = client_of(m.hwnd);
  w::run_winop("main", "resizable 0");
  EXPECT_FALSE(style_of(m.hwnd) & (WS_THICKFRAME | WS_MAXIMIZEBOX));
  EXPECT_EQ(client_of(m.hwnd).cx, client.cx);  // the page keeps its size
  EXPECT_EQ(client_of(m.hwnd).cy, client.cy);
  w::run_winop("main", "resizable 1");
  EXPECT_EQ(style_of(m.hwnd) & (WS_THICKFRAME | WS_MAXIMIZEBOX), WS_THICKFRAME | WS_MAXIMIZEBOX);
  EXPECT_EQ(client_of(m.hwnd).cx, client.cx);

  w::run_winop("main", "clickthrough 1");
  EXPECT_EQ(ex_style_of(m.hwnd) & (WS_EX_LAYERED | WS_EX_TRANSPARENT), WS_EX_LAYERED | WS_EX_TRANSPARENT);
  EXPECT_TRUE(w::window_registry().main.click_through);
  w::run_winop("main", "clickthrough 0");
  EXPECT_EQ(ex_style_of(m.hwnd) & (WS_EX_LAYERED | WS_EX_TRANSPARENT), WS_EX_LAYERED);
  EXPECT_FALSE(w::window_registry().main.click_through);

  w::run_winop("main", "hideonclose 1");
  EXPECT_TRUE(w::window_registry().main.hide_on_close);
  w::run_winop("main", "rescue 0");
  EXPECT_FALSE(w::op_state().rescue_on_display_change);
  w::run_winop("", "geom 1");
  EXPECT_TRUE(w::op_state().geometry_reports);
  w::run_winop("nope", "geom 0");  // whatever the id
  EXPECT_FALSE(w::op_state().geometry_reports);

  // Off the taskbar, "minimize" hides the main window.
  w::run_winop("main", "presence 0");
  EXPECT_TRUE(w::window_registry().main.off_taskbar);
  w::run_winop("main", "minimize");
  EXPECT_FALSE(IsWindowVisible(m.hwnd));
  EXPECT_FALSE(IsIconic(m.hwnd));
  w::run_winop("main", "presence 1");
  EXPECT_EQ(GetWindow(m.hwnd, GW_OWNER), nullptr);
}

namespace {
// Counts up through the whole test without a reset between steps, so each expected number below is
// a running total.
int rebuilds = 0;
void count_rebuild(HWND) { ++rebuilds; }
}  // namespace

TEST(WindowOperations, ChromeKeepsThePageSizeAndRebuildsTheMenuBar) {
  as_main m(make_window(0, 0, 400, 300));
  w::set_menu_bar_rebuilder(&count_rebuild);
  const SIZE client = client_of(m.hwnd);

  w::run_chrome("main", {"0"});
  EXPECT_FALSE(style_of(m.hwnd) & WS_CAPTION);
  EXPECT_TRUE(w::window_registry().main.frameless);
  EXPECT_EQ(client_of(m.hwnd).cx, client.cx);
  EXPECT_EQ(client_of(m.hwnd).cy, client.cy);
  EXPECT_EQ(rebuilds, 1);

  w::run_chrome("main", {"1", "none"});
  EXPECT_EQ(style_of(m.hwnd) & WS_CAPTION, WS_CAPTION);
  EXPECT_FALSE(style_of(m.hwnd) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_FALSE(w::window_registry().main.frameless);
  EXPECT_EQ(client_of(m.hwnd).cy, client.cy);
  EXPECT_EQ(rebuilds, 2);

  w::run_chrome("main", {"", "minimize"});  // controls alone: no rebuild
  EXPECT_EQ(style_of(m.hwnd) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), WS_SYSMENU | WS_MINIMIZEBOX);
  EXPECT_EQ(rebuilds, 2);

  w::run_chrome("main", {"", "", "", "", "1"});  // square corners take the caption too
  EXPECT_TRUE(w::window_registry().main.square_corners);
  EXPECT_TRUE(w::window_registry().main.frameless);
  EXPECT_FALSE(style_of(m.hwnd) & WS_CAPTION);
  w::run_chrome("main", {"", "", "", "", "0"});  // rounded again, the caption stays off
  EXPECT_FALSE(w::window_registry().main.square_corners);
  EXPECT_FALSE(style_of(m.hwnd) & WS_CAPTION);

  w::run_chrome("main", {"", "", "1", "hud", "", "x", "0"});  // no controller: nothing breaks
  EXPECT_TRUE(w::window_registry().main.transparent);
  EXPECT_FALSE(w::window_registry().main.show_menu_bar);
  EXPECT_EQ(rebuilds, 5);

  w::run_chrome("nope", {"0"});
  w::run_chrome("main", {});
  EXPECT_EQ(rebuilds, 5);
  w::set_menu_bar_rebuilder(nullptr);
}

// Frame and corners are the main window's rows; a secondary window keeps the frame it was
// opened with (its non-client area follows that), CHROME changes only its style.
TEST(WindowOperations, ChromeOfASecondaryWindowChangesOnlyItsStyle) {
  as_main m(make_window(0, 0, 400, 300));
  as_secondary s("side", make_window(50, 50, 300, 200));
  w::window_state& side = *w::find_secondary("side");

  w::run_chrome("side", {"0"});
  EXPECT_FALSE(style_of(s.hwnd) & WS_CAPTION);
  w::run_chrome("side", {"", "", "", "", "1"});
  EXPECT_FALSE(side.frameless);
  EXPECT_FALSE(side.square_corners);
  EXPECT_FALSE(w::window_registry().main.frameless);
  EXPECT_FALSE(w::window_registry().main.square_corners);
  EXPECT_EQ(style_of(m.hwnd) & WS_CAPTION, WS_CAPTION);

  side.frameless = true;  // opened without a frame: a frame from CHROME leaves that
  w::run_chrome("side", {"1"});
  EXPECT_EQ(style_of(s.hwnd) & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(side.frameless);
}

// A minimum size limits the user, never the launcher: frame and resizing changes keep
// the page at a size below the minimum.
TEST(WindowOperations, StyleChangesKeepAPageSmallerThanTheMinimum) {
  as_main m(make_main_with_minimum(700, 500));
  real_secondary side("side", 700, 500);
  const struct {
    const char* what;
    bool chrome;
    std::vector<std::string> fields;
  } steps[] = {
      {"frame off", true, {"0"}},
      {"frame on", true, {"1"}},
      {"not resizable", false, {"resizable 0"}},
      {"resizable", false, {"resizable 1"}},
      {"no controls", true, {"", "none"}},
      {"square corners", true, {"", "", "", "", "1"}},
      {"frame back", true, {"1", "all"}},
  };
  for (const char* id : {"main", "side"}) {
    HWND hwnd = w::resolve_window(id);
    w::run_winop(id, "minsize 500x400");
    w::run_winop(id, "pxsize 200 100");
    ASSERT_EQ(client_of(hwnd).cx, 200) << id;
    ASSERT_EQ(client_of(hwnd).cy, 100) << id;
    for (const auto& step : steps) {
      if (step.chrome) w::run_chrome(id, step.fields);
      else w::run_winop(id, step.fields[0]);
      EXPECT_EQ(client_of(hwnd).cx, 200) << id << ": " << step.what;
      EXPECT_EQ(client_of(hwnd).cy, 100) << id << ": " << step.what;
      EXPECT_FALSE(w::programmatic_resize_active()) << step.what;
    }
  }
}

// A secondary window's own minimum: what WM_GETMINMAXINFO reports (outer size at the
// window's scale), and a size asked for by anyone but the launcher stops there.
TEST(WindowOperations, SecondaryWindowMinimumSizeLimitsOtherResizes) {
  as_main m(make_window(0, 0, 300, 200));
  real_secondary side("side", 700, 500);
  w::run_winop("side", "minsize 400x300");
  MINMAXINFO info{};
  SendMessageW(side.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, scaled(400, side.hwnd));
  EXPECT_EQ(info.ptMinTrackSize.y, scaled(300, side.hwnd));

  SetWindowPos(side.hwnd, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r = rect_of(side.hwnd);
  EXPECT_EQ(r.right - r.left, scaled(400, side.hwnd));
  EXPECT_EQ(r.bottom - r.top, scaled(300, side.hwnd));
  // Wider than the minimum on one side only: that side is kept.
  SetWindowPos(side.hwnd, nullptr, 0, 0, scaled(450, side.hwnd), 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  r = rect_of(side.hwnd);
  EXPECT_EQ(r.right - r.left, scaled(450, side.hwnd));
  EXPECT_EQ(r.bottom - r.top, scaled(300, side.hwnd));
  // The main window's minimum is not the secondary window's.
  EXPECT_EQ(w::window_registry().main.min_width, 0);
}

TEST(WindowOperations, NativeMoveNeedsTheButtonDown) {
  as_main m(make_window(0, 0, 400, 300, WS_POPUP | WS_CAPTION));
  // The high bit says the button is down at this moment. With it held, a native move could really
  // start and wait for the mouse, so the test stops here; the guard still destroys the window.
  ASSERT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
  w::start_native_move("main", HTCAPTION);  // a click that has already ended: returns at once
  w::start_native_move("main", HTBOTTOMRIGHT);
  w::start_native_move("nope", HTCAPTION);
  EXPECT_FALSE(w::op_state().move_in_progress);
  // Handles whatever the calls may have queued while the window still exists, so nothing is left
  // over for the next test.
  pump();
}

// Headless mode: "hide" and "show" aimed at the missing main window act on the secondary
// windows, remembering which ones were hidden.
TEST(WindowOperations, HeadlessHideAndShowRememberTheWindows) {
  w::window_registry().main = w::window_state{};
  w::window_registry().main.headless = true;
  as_secondary a("a", make_window(0, 0, 200, 100));
  HWND b = make_window(300, 0, 200, 100);
  w::window_registry().secondary["b"] = std::make_unique<w::window_state>();
  w::window_registry().secondary["b"]->hwnd = b;
  ShowWindow(b, SW_HIDE);  // already hidden: not remembered

  w::run_winop("main", "hide");
  EXPECT_FALSE(IsWindowVisible(a.hwnd));
  EXPECT_EQ(w::op_state().headless_hidden, std::vector<std::string>{"a"});
  w::run_winop("nope", "show");  // another id: nothing
  EXPECT_FALSE(IsWindowVisible(a.hwnd));
  w::run_winop("", "show 0");
  EXPECT_TRUE(IsWindowVisible(a.hwnd));
  EXPECT_FALSE(IsWindowVisible(b));
  EXPECT_TRUE(w::op_state().headless_hidden.empty());

  w::run_winop("", "rescue 0");
  EXPECT_FALSE(w::op_state().rescue_on_display_change);
  w::run_winop("", "center");  // nothing else applies without a window
  w::window_registry().main = w::window_state{};
  w::op_state() = {};
  DestroyWindow(b);
}
