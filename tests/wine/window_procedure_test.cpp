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
