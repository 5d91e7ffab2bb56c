// GET answers on real windows of this process, compared with what Win32 itself says.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "standin_client.h"
#include "windows/ops/window_op_state.h"
#include "windows/queries/get_win.h"
#include "windows/queries/menu_and_tray_sources.h"
#include "windows/window_registry.h"

namespace w = vorlix::windows;
namespace json = vorlix::standin::json;

namespace {

// Makes a top-level window of the built-in STATIC class, so no window class has to be registered
// first. SW_SHOWNA shows it without activating it. The caller owns the handle and must destroy it.
HWND make_window(int x, int y, int width, int height, DWORD style = WS_OVERLAPPEDWINDOW) {
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"q", style, x, y, width, height, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ShowWindow(hwnd, SW_SHOWNA);
  return hwnd;
}

// Runs the query in this process and parses the answer. A parse failure is recorded with the query
// and raw text but doesn't stop the test; the caller still gets whatever value the parser
// returned.
json::value ask(const std::string& query) {
  bool ok = false;
  std::string text = w::answer_query(query);
  json::value v = json::parse(text, &ok);
  EXPECT_TRUE(ok) << query << ": " << text;
  return v;
}

// Puts two real windows into the process-wide registry for the length of one test. The registry
// owns the window_state records, while this struct owns the window handles.
struct registered {
  HWND main, side;
  registered() : main(make_window(40, 30, 500, 400)), side(make_window(200, 150, 320, 240, WS_POPUP | WS_THICKFRAME)) {
    w::window_registry().main.hwnd = main;
    auto rec = std::make_unique<w::window_state>();
    rec->hwnd = side;
    w::window_registry().secondary["side"] = std::move(rec);
    // The quote in the id makes the "windows" answer escape it, and the record without a handle
    // gives a known id that "win:" can't describe.
    w::window_registry().secondary["a\"quote"] = std::make_unique<w::window_state>();  // no window yet
  }
  ~registered() {
    // The registry and the op state outlive the test, so they are reset here. Clearing them before
    // the windows are destroyed leaves no record holding a dead handle.
    w::window_registry().main = w::window_state{};
    w::window_registry().secondary.clear();
    w::op_state() = {};
    DestroyWindow(main);
    DestroyWindow(side);
  }
};

}  // namespace

TEST(StateQueries, WindowsAndWindowStateMatchWin32) {
  registered r;
  // The whole text is compared, which fixes the order too: main first, then the secondary ids,
  // with a"quote ahead of side.
  EXPECT_EQ(w::answer_query("windows"), R"(["main","a\"quote","side"])");

  // No id, an empty id and "main" must all reach the main window.
  for (auto [query, hwnd] : {std::pair{"win", r.main}, std::pair{"win:main", r.main}, std::pair{"win:", r.main},
                             std::pair{"win:side", r.side}}) {
    SCOPED_TRACE(query);
    RECT wr{}, cr{};
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &cr);
    json::value v = ask(query);
    EXPECT_EQ(v["x"].integer(), wr.left);
    EXPECT_EQ(v["y"].integer(), wr.top);
    // x and y are the outer window's corner, but width and height are the client area's. A client
    // rectangle starts at 0,0, so its right and bottom are already the size.
    EXPECT_EQ(v["width"].integer(), cr.right);
    EXPECT_EQ(v["height"].integer(), cr.bottom);
    EXPECT_EQ(v["outer"]["width"].integer(), wr.right - wr.left);
    EXPECT_EQ(v["outer"]["height"].integer(), wr.bottom - wr.top);
    EXPECT_EQ(v["pixels"]["x"].integer(), wr.left);  // one monitor at the origin
    EXPECT_EQ(v["pixels"]["width"].integer(), cr.right);
    EXPECT_EQ(v["local"]["x"].integer(), wr.left);
    EXPECT_EQ(v["screen"]["width"].integer(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(v["screen"]["height"].integer(), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(v["screenId"].integer(), 0);
    EXPECT_TRUE(v["visible"].boolean());
    EXPECT_EQ(v["minimized"].boolean(), false);
    EXPECT_EQ(v["focused"].boolean(), GetForegroundWindow() == hwnd);
    // Holds for both windows: WS_OVERLAPPEDWINDOW includes WS_THICKFRAME, and the side window asks
    // for it by name.
    EXPECT_EQ(v["resizable"].boolean(), true);
    EXPECT_EQ(v["level"].str(), "normal");
    EXPECT_TRUE(v["chrome"]["acceptsFirstMouse"].boolean());
  }
  json::value side = ask("win:side");
  EXPECT_FALSE(side["chrome"]["frame"].boolean());  // popup: no caption
  EXPECT_EQ(side["chrome"]["windowControls"].size(), 0u);
  json::value main = ask("win");
  EXPECT_TRUE(main["chrome"]["frame"].boolean());
  EXPECT_EQ(main["chrome"]["windowControls"].dump(), R"(["close","minimize","maximize"])");

  // The main window's own flags.
  w::window_registry().main.fullscreen = true;
  // These flags are written straight into the record and the window itself isn't touched, so the
  // changed answers come from the registry. The frame is then reported as absent although the
  // window's style still has its caption.
  w::window_registry().main.click_through = true;
  w::window_registry().main.level = "floating";
  w::window_registry().main.square_corners = true;
  main = ask("win");
  EXPECT_TRUE(main["fullscreen"].boolean());
  EXPECT_TRUE(main["clickThrough"].boolean());
  EXPECT_EQ(main["level"].str(), "floating");
  EXPECT_FALSE(main["chrome"]["frame"].boolean());
  EXPECT_TRUE(main["chrome"]["squareCorners"].boolean());
  // Flags belong to one record: the side window keeps its defaults.
  side = ask("win:side");
  EXPECT_FALSE(side["fullscreen"].boolean());
  EXPECT_EQ(side["level"].str(), "normal");

  ShowWindow(r.side, SW_MINIMIZE);
  EXPECT_TRUE(ask("win:side")["minimized"].boolean());
  // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the topmost state changes.
  // The test leaves the record alone, so the answer has to follow the window.
  SetWindowPos(r.side, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(ask("win:side")["alwaysOnTop"].boolean());
}

TEST(StateQueries, UnknownQueriesAndSubjectsAnswerNull) {
  registered r;
  // Matching is exact: other case or a trailing space makes a query unknown. The item queries
  // answer null here, not {"exists":false}, as this test installs no menu item finder.
  for (const char* q : {"win:nope", "win:a\"quote", "WIN", "win ", "nonsense", "", "screens ", "item:save",
                        "item@main:save"}) {
    EXPECT_EQ(w::answer_query(q), "null") << q;
  }
  w::window_registry().main.hwnd = nullptr;  // headless: "win" has no window, "windows" lists the others
  EXPECT_EQ(w::answer_query("win"), "null");
  EXPECT_EQ(w::answer_query("windows"), R"(["a\"quote","side"])");
}

TEST(StateQueries, MouseIsRelativeToTheWindow) {
  registered r;
  // The point lies within both outer rectangles: main spans 40 to 540 by 30 to 430, side 200 to
  // 520 by 150 to 390.
  SetCursorPos(300, 250);
  POINT p{};
  // Read back, so the expected values follow where the cursor really is, even if the move was
  // refused or clamped.
  GetCursorPos(&p);
  for (auto [query, hwnd] : {std::pair{"mouse", r.main}, std::pair{"mouse:side", r.side}}) {
    SCOPED_TRACE(query);
    POINT q = p;
    ScreenToClient(hwnd, &q);
    RECT c{};
    GetClientRect(hwnd, &c);
    json::value v = ask(query);
    EXPECT_EQ(v["x"].integer(), p.x);
    EXPECT_EQ(v["y"].integer(), p.y);
    EXPECT_EQ(v["window"]["x"].integer(), q.x);
    EXPECT_EQ(v["window"]["y"].integer(), q.y);
    // The right and bottom edges are outside: in a client area 300 wide, x 299 is inside and 300
    // isn't.
    EXPECT_EQ(v["window"]["inside"].boolean(), q.x >= 0 && q.x < c.right && q.y >= 0 && q.y < c.bottom);
    EXPECT_EQ(v["screen"]["id"].integer(), 0);
    EXPECT_EQ(v["screen"]["width"].integer(), GetSystemMetrics(SM_CXSCREEN));
  }
  // An id that names no window: relative to the host window (none in this process).
  json::value v = ask("mouse:nope");
  EXPECT_EQ(v["x"].integer(), p.x);
  EXPECT_EQ(v["window"]["x"].integer(), p.x);
}

TEST(StateQueries, ScreensFgscreenAndSystemFacts) {
  json::value screens = ask("screens");
  ASSERT_EQ(screens.size(), 1u);  // Wine: one monitor
  MONITORINFOEXW info{};
  // GetMonitorInfoW fails unless cbSize is set first; the size of the EX structure also asks for
  // the device name.
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  const json::value& s = screens[0];
  EXPECT_EQ(s["id"].integer(), 0);
  EXPECT_EQ(s["x"].integer(), info.rcMonitor.left);
  EXPECT_EQ(s["width"].integer(), info.rcMonitor.right - info.rcMonitor.left);
  EXPECT_EQ(s["pixels"]["height"].integer(), info.rcMonitor.bottom - info.rcMonitor.top);
  EXPECT_EQ(s["visible"]["height"].integer(), info.rcWork.bottom - info.rcWork.top);
  EXPECT_TRUE(s["primary"].boolean());
  EXPECT_FALSE(s["uid"].str().empty());
  EXPECT_FALSE(s["name"].str().empty());
  EXPECT_EQ(s["scale"].number(), 1.0);

  EXPECT_EQ(w::answer_query("fgscreen"), "0");
  EXPECT_EQ(w::answer_query("battery"), "null");  // Wine reports no system battery
  EXPECT_EQ(w::answer_query("traypos"), "null");  // no tray icon
  // With an icon claimed to be present, the query still has to answer null when its rectangle
  // can't be had. The hook is global, so it is removed again below.
  w::set_tray_presence([] { return true; });
  EXPECT_EQ(w::answer_query("traypos"), "null");  // Wine: Shell_NotifyIconGetRect is not implemented
  w::set_tray_presence(nullptr);

  json::value idle = ask("idle");
  EXPECT_TRUE(idle["seconds"].is_number());
  EXPECT_GE(idle["seconds"].number(), 0.0);

  HWND mine = make_window(0, 0, 100, 100);
  SetForegroundWindow(mine);
  // Windows may refuse the foreground change, so the answer is checked only if it took effect.
  if (GetForegroundWindow() == mine) {
    json::value front = ask("frontmost");
    EXPECT_EQ(front["pid"].integer(), GetCurrentProcessId());
    EXPECT_EQ(front["name"].str(), "wine_tests");
    EXPECT_TRUE(front["bundleId"].is_null());
  }
  DestroyWindow(mine);
}

namespace {
// Knows the single item "save", checked and disabled. A null owner means any window; otherwise
// only the main window's handle matches.
std::optional<w::menu_item_state> one_item(const std::string& id, HWND owner) {
  if (id != "save") return std::nullopt;
  if (owner && owner != w::window_registry().main.hwnd) return std::nullopt;
  return w::menu_item_state{"Save", true, false};
}
}  // namespace

TEST(StateQueries, MenuItemsComeFromTheMenusTable) {
  registered r;
  w::set_menu_item_finder(&one_item);
  EXPECT_EQ(w::answer_query("item:save"), R"({"exists":true,"label":"Save","checked":true,"enabled":false})");
  EXPECT_EQ(w::answer_query("item@main:save"), w::answer_query("item:save"));
  // "side" resolves to a real window that isn't main, so the finder returns nothing.
  EXPECT_EQ(w::answer_query("item@side:save"), R"({"exists":false})");
  EXPECT_EQ(w::answer_query("item@nope:save"), w::answer_query("item:save"));  // no window: no filter
  EXPECT_EQ(w::answer_query("item:open"), R"({"exists":false})");
  w::set_menu_item_finder(nullptr);
}
