// The one top-level window procedure on real windows of this process: the main window
// (the launcher's procedure over a window procedure of its own, as over the engine's) and
// a secondary window, each with its state in the registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "windows/host_subclass_win.h"
#include "windows/secondary_window.h"
#include "windows/window_registry.h"

namespace w = vorlix::windows;

namespace {

enum class kind { main, secondary };
const char* name_of(kind k) { return k == kind::main ? "main" : "secondary"; }

// A window of the kind, its state in the registry; both gone with the fixture.
struct test_window {
  HWND hwnd = nullptr;
  w::window_state* state = nullptr;

  explicit test_window(kind k, void (*rows)(w::window_state&) = nullptr) {
    if (k == kind::main) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"VorlixTestMainProcedure";
      RegisterClassW(&wc);  // a second registration fails harmlessly
      hwnd = CreateWindowExW(0, L"VorlixTestMainProcedure", L"main", WS_OVERLAPPEDWINDOW, 30, 30, 420, 320,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
      state = &w::window_registry().main;
      state->hwnd = hwnd;
      w::install_host_subclass(hwnd);
    } else {
      auto owned = std::make_unique<w::window_state>();
      state = owned.get();
      w::window_registry().secondary["side"] = std::move(owned);
      hwnd = w::create_secondary_window(*state, 0, WS_OVERLAPPEDWINDOW, L"side", 30, 30, 420, 320, nullptr);
      state->hwnd = hwnd;
    }
    if (rows) rows(*state);
    ShowWindow(hwnd, SW_SHOWNA);
  }
  ~test_window() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    w::window_registry().main = w::window_state{};
    w::window_registry().secondary.clear();
  }
};

SIZE client_of(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

void change_dpi(HWND hwnd, int dpi, RECT suggested) {
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

}  // namespace

// The page keeps its logical size through a change of scale and back, whatever the
// suggested rectangle; the window goes where the system suggests.
TEST(WindowProcedure, DpiChangeKeepsThePageLogicalSizeAndTakesTheSuggestedPlace) {
  for (kind k : {kind::main, kind::secondary}) {
    SCOPED_TRACE(name_of(k));
    test_window t(k);
    const SIZE before = client_of(t.hwnd);
    const int start_dpi = t.state->dpi;

    change_dpi(t.hwnd, start_dpi * 3 / 2, RECT{50, 60, 700, 600});
    SIZE scaled = client_of(t.hwnd);
    EXPECT_EQ(scaled.cx, MulDiv(before.cx, 3, 2));
    EXPECT_EQ(scaled.cy, MulDiv(before.cy, 3, 2));
    RECT at{};
    GetWindowRect(t.hwnd, &at);
    EXPECT_EQ(at.left, 50);
    EXPECT_EQ(at.top, 60);

    // Back again with a rectangle that fits neither size: only the scale counts.
    change_dpi(t.hwnd, start_dpi, RECT{50, 60, 900, 900});
    SIZE back = client_of(t.hwnd);
    EXPECT_EQ(back.cx, before.cx);
    EXPECT_EQ(back.cy, before.cy);
  }
}

// A maximized window fills what the system gives it at the new scale.
TEST(WindowProcedure, MaximizedWindowTakesTheSuggestedRectangleAsItIs) {
  for (kind k : {kind::main, kind::secondary}) {
    SCOPED_TRACE(name_of(k));
    test_window t(k);
    ShowWindow(t.hwnd, SW_MAXIMIZE);
    if (!IsZoomed(t.hwnd)) GTEST_SKIP() << "this display does not maximize";
    change_dpi(t.hwnd, t.state->dpi * 2, RECT{0, 0, 900, 700});
    RECT r{};
    GetWindowRect(t.hwnd, &r);
    EXPECT_EQ(r.right - r.left, 900);
    EXPECT_EQ(r.bottom - r.top, 700);
  }
}

TEST(WindowProcedure, CloseFollowsTheWindowsRows) {
  struct row {
    const char* what;
    kind k;
    void (*rows)(w::window_state&);
    bool alive, visible;
  };
  const row rows[] = {
      {"main window", kind::main, nullptr, false, false},
      {"main window that hides on close in accessory mode", kind::main,
       [](w::window_state& s) { s.hide_on_close = s.accessory = true; }, true, false},
      {"hides on close with nothing to keep it", kind::main, [](w::window_state& s) { s.hide_on_close = true; },
       false, false},
      {"headless host window", kind::main, [](w::window_state& s) { s.headless = true; }, true, true},
      {"secondary window", kind::secondary, nullptr, false, false},
      {"secondary window with the main window's rows", kind::secondary,
       [](w::window_state& s) { s.hide_on_close = s.accessory = s.headless = true; }, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    test_window t(r.k, r.rows);
    SendMessageW(t.hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(IsWindow(t.hwnd) != FALSE, r.alive);
    EXPECT_EQ(IsWindowVisible(t.hwnd) != FALSE, r.visible);
    if (r.k == kind::secondary) EXPECT_EQ(w::find_secondary("side"), nullptr) << "the state outlived its window";
  }
}

// Minimizing hides only the main window, and only while it is off the taskbar (it has no
// button to come back from); every other window minimizes as usual.
TEST(WindowProcedure, MinimizeHidesOnlyAMainWindowOffTheTaskbar) {
  struct row {
    const char* what;
    kind k;
    void (*rows)(w::window_state&);
    bool hidden;
  };
  const row rows[] = {
      {"main window", kind::main, nullptr, false},
      {"main window off the taskbar", kind::main, [](w::window_state& s) { s.off_taskbar = true; }, true},
      {"secondary window", kind::secondary, nullptr, false},
      {"secondary window with the main window's row", kind::secondary,
       [](w::window_state& s) { s.off_taskbar = true; }, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    test_window t(r.k, r.rows);
    SendMessageW(t.hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(IsWindowVisible(t.hwnd) == FALSE, r.hidden);
    EXPECT_EQ(IsIconic(t.hwnd) != FALSE, !r.hidden);
  }
}

// Without a frame the caption goes: the main window keeps its side and bottom borders for
// resizing, a secondary one opened without a frame has no non-client area at all.
TEST(WindowProcedure, FramelessWindowsLoseTheirCaption) {
  struct row {
    const char* what;
    kind k;
    void (*rows)(w::window_state&);
    bool caption, borders;
  };
  const row rows[] = {
      {"main window", kind::main, nullptr, true, true},
      {"frameless main window", kind::main, [](w::window_state& s) { s.frameless = true; }, false, true},
      // CHROME gives the frame back after square corners: the corners still keep the caption off.
      {"main window with square corners", kind::main, [](w::window_state& s) { s.square_corners = true; }, false,
       true},
      {"secondary window", kind::secondary, nullptr, true, true},
      {"frameless secondary window", kind::secondary, [](w::window_state& s) { s.frameless = true; }, false, false},
      {"secondary window with the main window's row", kind::secondary,
       [](w::window_state& s) { s.square_corners = true; }, true, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    test_window t(r.k, r.rows);
    SetWindowPos(t.hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT outer{};
    GetWindowRect(t.hwnd, &outer);
    POINT origin{0, 0};
    ClientToScreen(t.hwnd, &origin);
    EXPECT_EQ(origin.y > outer.top + GetSystemMetrics(SM_CYFRAME), r.caption) << origin.y - outer.top;
    EXPECT_EQ(origin.x > outer.left, r.borders) << origin.x - outer.left;
  }
}

// Either window's own minimum, in device pixels at its scale, limits the user's resizing
// and never the launcher's own.
TEST(WindowProcedure, MinimumSizeIsEachWindowsOwn) {
  for (kind k : {kind::main, kind::secondary}) {
    SCOPED_TRACE(name_of(k));
    test_window t(k, [](w::window_state& s) {
      s.min_width = 500;
      s.min_height = 0;  // none: the default stays
    });
    MINMAXINFO info{};
    SendMessageW(t.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const LONG default_y = info.ptMinTrackSize.y;
    EXPECT_EQ(info.ptMinTrackSize.x, MulDiv(500, GetDpiForWindow(t.hwnd), 96));

    t.state->min_height = 300;
    info = MINMAXINFO{};
    SendMessageW(t.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.y, MulDiv(300, GetDpiForWindow(t.hwnd), 96));

    w::programmatic_resize_scope launcher_resizes;
    info = MINMAXINFO{};
    SendMessageW(t.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_NE(info.ptMinTrackSize.x, MulDiv(500, GetDpiForWindow(t.hwnd), 96));
    EXPECT_EQ(info.ptMinTrackSize.y, default_y);
  }
}

// Hiding instead of closing needs a way back: a visible secondary window is one, a hidden
// one is not.
TEST(WindowProcedure, HideOnCloseCountsOnlyVisibleSecondaryWindows) {
  for (bool side_visible : {true, false}) {
    SCOPED_TRACE(side_visible ? "visible secondary window" : "hidden secondary window");
    test_window main(kind::main, [](w::window_state& s) { s.hide_on_close = true; });
    test_window side(kind::secondary);
    if (!side_visible) ShowWindow(side.hwnd, SW_HIDE);
    SendMessageW(main.hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(IsWindow(main.hwnd) != FALSE, side_visible);
    EXPECT_FALSE(IsWindowVisible(main.hwnd));
  }
}

// A closed secondary window's menu bar goes with it, attached to the window or not.
TEST(WindowProcedure, SecondaryTeardownDestroysItsMenuBar) {
  for (bool attached : {true, false}) {
    SCOPED_TRACE(attached ? "attached" : "detached");
    test_window t(kind::secondary);
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, 1, L"Item");
    t.state->menu_bar.reset(bar);
    if (attached) SetMenu(t.hwnd, bar);
    DestroyWindow(t.hwnd);
    EXPECT_FALSE(IsMenu(bar));
  }
}

// A DPI change that suggests no rectangle still keeps the page's logical size.
TEST(WindowProcedure, DpiChangeWithoutASuggestedRectangle) {
  for (kind k : {kind::main, kind::secondary}) {
    SCOPED_TRACE(name_of(k));
    test_window t(k);
    const SIZE before = client_of(t.hwnd);
    const int start_dpi = t.state->dpi;
    SendMessageW(t.hwnd, WM_DPICHANGED, MAKEWPARAM(start_dpi * 2, start_dpi * 2), 0);
    EXPECT_EQ(client_of(t.hwnd).cx, before.cx * 2);
    EXPECT_EQ(client_of(t.hwnd).cy, before.cy * 2);
  }
}
