// Secondary windows end to end (headless launcher, stand-in runtime): WINOPEN's fields,
// the controller set-up, queued scripts, the page bridge of the window, WINCLOSE and
// what a closed window leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "polling.h"
#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

bool has_script_containing(const value& s, const std::string& part) {
  for (std::size_t i = 0; i < s["scripts"].size(); ++i)
    if (s["scripts"][i]["code"].str().find(part) != std::string::npos) return true;
  return false;
}

int executed_index(const value& s, const std::string& code) {
  for (std::size_t i = 0; i < s["executed"].size(); ++i)
    if (s["executed"][i].str() == code) return static_cast<int>(i);
  return -1;
}

SIZE client_size(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return {r.right, r.bottom};
}

TEST(SecondaryWindows, OnlyAnIdAndAPageOpenAFramedWindowThatLoadsThePage) {
  secondary_launcher l;
  l.send("WINOPEN w1\t" + utf8_of(l.page));
  HWND w = l.window(L"w1");
  ASSERT_TRUE(w);
  EXPECT_TRUE(GetWindowLongPtrW(w, GWL_STYLE) & WS_CAPTION);
  EXPECT_FALSE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_NOREDIRECTIONBITMAP);
  EXPECT_EQ(client_size(w).cx, 600);
  EXPECT_EQ(client_size(w).cy, 400);

  // A file page is not asked about: start, commit, finish.
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "start", l.page_url));
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "commit", l.page_url));
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "finish", l.page_url));
  value s = l.state_of(w);
  EXPECT_EQ(s["url"].str(), l.page_url);
  EXPECT_TRUE(has_script_containing(s, "window.__VORL_WIN = 'w1';")) << s["scripts"].dump();
  EXPECT_TRUE(has_script_containing(s, "window.__VORL_FRAMELESS = false;"));
  EXPECT_EQ(s["bounds"][2].integer(), 600);
  EXPECT_EQ(s["bounds"][3].integer(), 400);
  // The document-start scripts were in place for the first navigation.
  EXPECT_EQ(s["navigations"][0]["scripts"].size(), s["scripts"].size());
  // Its own dialogs are off so the page's script dialogs reach the launcher.
  EXPECT_FALSE(s["settings"]["AreDefaultScriptDialogsEnabled"].boolean()) << s["settings"].dump();
  EXPECT_TRUE(s["settings"].has("AreDefaultScriptDialogsEnabled"));

  // The same id again only brings the window forward.
  l.send("WINOPEN w1\t" + utf8_of(l.page) + "\tOther title");
  l.lines_until_barrier();
  std::wstring caption = L"w1";
  EXPECT_EQ(l.windows_of_class(L"VorlixSecondary").size(), 1u);
  EXPECT_EQ(l.windows_of_class(L"VorlixSecondary", &caption).size(), 1u);
  EXPECT_EQ(l.quit(), 0u);
}

// A secondary window that takes the keyboard focus hands it to its page.
TEST(SecondaryWindows, TakingTheFocusMovesItIntoThePage) {
  secondary_launcher l(env_list{}, false);
  l.send("WINOPEN w1\t" + utf8_of(l.page));
  HWND side = l.window(L"w1");
  ASSERT_TRUE(side);
  const std::size_t before = l.state_when(side, [](const value& v) { return finished(v, 1); })["focus"].size();
  SendMessageW(side, WM_SETFOCUS, 0, 0);
  value s = l.state_of(side);
  ASSERT_EQ(s["focus"].size(), before + 1) << s["focus"].dump();
  EXPECT_EQ(s["focus"][before].integer(), 0);  // programmatic
  EXPECT_EQ(l.quit(), 0u);
}

TEST(SecondaryWindows, FramelessSquareTransparentAndAnIdThatIsNotCode) {
  secondary_launcher l;
  l.send("WINOPEN f1\t" + utf8_of(l.page) + "\tFrameless\t320x200\t0\t\t1");
  l.send("WINOPEN it's\t" + utf8_of(l.page) + "\t\t\t\t\t\t\t1");
  HWND f = l.window(L"Frameless");
  HWND q = l.window(L"it's");
  ASSERT_TRUE(f && q);
  for (HWND h : {f, q}) {
    EXPECT_TRUE(GetWindowLongPtrW(h, GWL_STYLE) & WS_POPUP);
    EXPECT_TRUE(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_NOREDIRECTIONBITMAP);
  }
  // No frame: the client area is the whole window.
  RECT outer{};
  GetWindowRect(f, &outer);
  EXPECT_EQ(outer.right - outer.left, 320);
  EXPECT_EQ(client_size(f).cy, 200);

  value sf = l.state_when(f, [](const value& v) { return v["scripts"].size() >= 2; });
  EXPECT_TRUE(has_script_containing(sf, "window.__VORL_FRAMELESS = true;"));
  EXPECT_EQ(sf["background"][0].integer(), 0);  // transparent: alpha 0
  value sq = l.state_when(q, [](const value& v) { return v["scripts"].size() >= 2; });
  EXPECT_TRUE(has_script_containing(sq, "window.__VORL_FRAMELESS = true;"));
  // The quote stays inside the string literal.
  EXPECT_TRUE(has_script_containing(sq, "window.__VORL_WIN = 'it\\'s';")) << sq["scripts"][0]["code"].str();
  EXPECT_EQ(sq["background"][0].integer(), 255);
  EXPECT_EQ(l.quit(), 0u);
}

TEST(SecondaryWindows, PositionsFarOffScreenKeepSixtyPixelsOnItAndOwnersAreResolved) {
  secondary_launcher l;
  l.send("WINOPEN p1\t" + utf8_of(l.page) + "\t\t200x100\t0\t\t\t\t\t\t-100000\t-99999999999");
  l.send("WINOPEN p2\t" + utf8_of(l.page) + "\t\t200x100\t0\t\t\t\t\t\t99999\t99999");
  l.send("WINOPEN p3\t" + utf8_of(l.page) + "\t\t-5x0\t\t\t\t\t\t\t10\t20\t\t\tp1");
  l.send("WINOPEN p4\t" + utf8_of(l.page) + "\t\t\t\t\t\t\t\t\t\t\t\t\tnosuch");
  HWND p1 = l.window(L"p1"), p2 = l.window(L"p2"), p3 = l.window(L"p3");
  ASSERT_TRUE(p1 && p2 && p3);
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  RECT r1{}, r2{}, r3{};
  GetWindowRect(p1, &r1);
  GetWindowRect(p2, &r2);
  GetWindowRect(p3, &r3);
  EXPECT_EQ(r1.right, vx + 60);
  EXPECT_EQ(r1.top, vy);
  EXPECT_EQ(r2.left, vx + vw - 60);
  EXPECT_EQ(r2.top, vy + vh - 60);
  // A size that is not positive gives the default; the position is taken as given.
  EXPECT_EQ(r3.left, 10);
  EXPECT_EQ(r3.top, 20);
  EXPECT_EQ(client_size(p3).cx, 600);
  EXPECT_EQ(client_size(p3).cy, 400);
  EXPECT_EQ(GetWindow(p3, GW_OWNER), p1);
  HWND p4 = l.window(L"p4");
  ASSERT_TRUE(p4);
  EXPECT_EQ(GetWindow(p4, GW_OWNER), nullptr);  // an unknown owner is none
  EXPECT_EQ(l.quit(), 0u);
}

TEST(SecondaryWindows, ScriptsSentBeforeThePageRunWhenTheAllowedPageStartsLoading) {
  secondary_launcher l;
  l.send("WINOPEN w1\thttps://app.test/start");
  l.send("EVAL@w1 window.early = 1");
  auto q = l.next("NAVQ ");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->substr(q->find(' ', 5) + 1), "w1\thttps://app.test/start\tmain");
  l.send("RET w1:1 0 {}");  // a reply for a call the window never made: dropped, not queued
  HWND w = l.window(L"w1");
  Sleep(300);
  value before = l.state_of(w);
  // On a loaded machine the question may run out first (400 ms, then the page is allowed):
  // the script may then have run, but only in the allowed page's document.
  if (int early = executed_index(before, "window.early = 1"); early >= 0) {
    ASSERT_GE(before["navigations"].size(), 2u) << before["executed"].dump();
    EXPECT_EQ(before["executedIn"][early].integer(), before["navigations"][1]["navigation"].integer())
        << before.dump();
  }
  l.send("NAVR " + q->substr(5, q->find(' ', 5) - 5) + " allow");

  EXPECT_EQ(l.next("NAV "), nav_line("w1", "start", "https://app.test/start"));
  value s = l.state_when(w, [](const value& v) { return finished(v, 2); });
  int at = executed_index(s, "window.early = 1");
  ASSERT_GE(at, 0) << s["executed"].dump();
  // It ran in the allowed page's document (navigation 2), never in the blank one.
  EXPECT_EQ(s["executedIn"][at].integer(), s["navigations"][1]["navigation"].integer());
  EXPECT_LT(executed_index(s, "window.__vorlResolve(1,true,\"{}\")"), 0) << s["executed"].dump();
  EXPECT_TRUE(s["navigations"][0]["cancelled"].boolean());
  EXPECT_EQ(s["navigations"][1]["url"].str(), "https://app.test/start");

  // Once the page is there, scripts run at once.
  l.send("EVAL@w1 window.late = 2");
  s = l.state_when(w, [](const value& v) { return executed_index(v, "window.late = 2") >= 0; });
  EXPECT_GE(executed_index(s, "window.late = 2"), 0);
  EXPECT_EQ(l.quit(), 0u);
}

TEST(SecondaryWindows, ScriptsSentBeforeADeniedFirstPageStillRunInTheWindow) {
  // No page is coming: the window keeps the one it has, and what the backend sends it
  // (a script that sends it elsewhere, say) must not wait for ever.
  secondary_launcher l;
  l.send("WINOPEN w1\thttps://app.test/blocked");
  l.send("EVAL@w1 window.early = 1");
  auto q = l.next("NAVQ ");
  ASSERT_TRUE(q);
  HWND w = l.window(L"w1");
  l.send("NAVR " + q->substr(5, q->find(' ', 5) - 5) + " deny");
  value s = l.state_when(w, [](const value& v) { return executed_index(v, "window.early = 1") >= 0; });
  EXPECT_GE(executed_index(s, "window.early = 1"), 0) << s["executed"].dump();
  l.send("EVAL@w1 window.later = 2");
  s = l.state_when(w, [](const value& v) { return executed_index(v, "window.later = 2") >= 0; });
  EXPECT_GE(executed_index(s, "window.later = 2"), 0) << s["executed"].dump();
  EXPECT_EQ(s["navigations"].size(), 1u) << s["navigations"].dump();  // denied: not carried out
  EXPECT_EQ(l.quit(), 0u);
}

TEST(SecondaryWindows, PageCallsGoOutWithTheWindowRouteAndTheirRepliesComeBack) {
  secondary_launcher l;
  l.send("WINOPEN w1\t" + utf8_of(l.page));
  HWND w = l.window(L"w1");
  ASSERT_TRUE(w);
  l.state_when(w, [](const value& v) { return finished(v, 1); });
  const std::string wv = l.webview_field(w);
  const std::string payload = "{\"method\":\"log\",\"params\":{\"msg\":\"hi\"}}";
  // Malformed messages first: they are dropped without a word.
  for (const char* bad : {"nocolon", ":x", "1a:x", "1234567890123456:x"})
    l.call("{\"op\":\"postMessage\"," + wv + ",\"string\":" + json_text(bad) + "}");
  value posted = l.call("{\"op\":\"postMessage\"," + wv + ",\"string\":" + json_text("1:" + payload) +
                        ",\"source\":\"https://app.test:443/index.html\"}");
  ASSERT_TRUE(posted["ok"].boolean()) << posted.dump();
  std::vector<std::string> skipped;
  auto call = l.next("CALL ", &skipped);
  ASSERT_TRUE(call);
  EXPECT_EQ(*call, "CALL w1:1 [" + json_text(payload) + ",\"https://app.test\"]");
  for (const auto& line : skipped) EXPECT_NE(line.rfind("CALL", 0), 0u) << line;

  l.call("{\"op\":\"postMessage\"," + wv + ",\"string\":\"2:x\"}");
  EXPECT_EQ(l.next("CALL "), "CALL w1:2 [\"x\"," + json_text("file://") + "]");

  l.send("RET w1:1 0 {\"v\":1}");
  l.send("RET w1:2 1 \"no\"");
  l.send("RET nosuch:3 0 {}");
  value s = l.state_when(w, [](const value& v) { return v["executed"].size() >= 2; });
  EXPECT_GE(executed_index(s, "window.__vorlResolve(1,true,\"{\\\"v\\\":1}\")"), 0) << s["executed"].dump();
  EXPECT_GE(executed_index(s, "window.__vorlResolve(2,false,\"\\\"no\\\"\")"), 0) << s["executed"].dump();
  EXPECT_EQ(l.quit(), 0u);
}

TEST(SecondaryWindows, CloseSendsWinclosedAndMainIsNeverClosed) {
  secondary_launcher l(env_list{}, false);
  l.send("WINCLOSE main");
  l.send("WINCLOSE");
  l.send("WINCLOSE nosuch");
  l.send("WINOPEN w1\t" + utf8_of(l.page));
  HWND w = l.window(L"w1");
  ASSERT_TRUE(w);
  l.send("WINCLOSE w1");
  EXPECT_EQ(l.next("WINCLOSED "), "WINCLOSED w1");
  for (int i = 0; i < 100 && IsWindow(w); ++i) Sleep(20);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(l.windows_of_class(L"webview").size(), 1u);  // the main window lives on
  // Opened again under the same id: a fresh window and web view.
  l.send("WINOPEN w1\t" + utf8_of(l.page));
  HWND again = l.window(L"w1");
  ASSERT_TRUE(again);
  value s = l.state_when(again, [](const value& v) { return finished(v, 1); });
  EXPECT_FALSE(s["closed"].boolean());
  EXPECT_EQ(l.quit(), 0u);
}

// Both lines in one write, so both run before any posted message would.
TEST(SecondaryWindows, AWindowReopenedRightBehindItsCloseIsANewWindow) {
  secondary_launcher l;
  l.send("WINOPEN w1\t" + utf8_of(l.page));
  HWND first = l.window(L"w1");
  ASSERT_TRUE(first);
  l.state_when(first, [](const value& v) { return finished(v, 1); });
  l.send("WINCLOSE w1\nWINOPEN w1\t" + utf8_of(l.page));
  EXPECT_EQ(l.next("WINCLOSED "), "WINCLOSED w1");
  for (int i = 0; i < 100 && IsWindow(first); ++i) Sleep(20);
  EXPECT_FALSE(IsWindow(first));
  HWND again = l.window(L"w1");
  ASSERT_TRUE(again);
  EXPECT_NE(again, first);
  value s = l.state_when(again, [](const value& v) { return finished(v, 1); });
  EXPECT_FALSE(s["closed"].boolean());
  EXPECT_EQ(l.quit(), 0u);
}

TEST(SecondaryWindows, AControllerArrivingAfterItsWindowClosedIsClosedAtOnce) {
  secondary_launcher l;
  l.send("WINOPEN first\t" + utf8_of(l.page));
  HWND first = l.window(L"first");
  ASSERT_TRUE(first);
  l.state_when(first, [](const value& v) { return finished(v, 1); });
  ASSERT_TRUE(l.call("{\"op\":\"configure\",\"controller\":\"late:800\"}")["ok"].boolean());
  l.send("WINOPEN late\t" + utf8_of(l.page));
  HWND w = l.window(L"late");
  ASSERT_TRUE(w);
  l.send("WINCLOSE late");
  EXPECT_EQ(l.next("WINCLOSED "), "WINCLOSED late");
  for (int i = 0; i < 100 && IsWindow(w); ++i) Sleep(20);
  // Reopened at once: the old controller must not land in the new window.
  l.send("WINOPEN late\t" + utf8_of(l.page));
  HWND again = l.window(L"late");
  ASSERT_TRUE(again);
  value list;
  ULONGLONG end = GetTickCount64() + 10000;
  do {
    Sleep(50);
    list = l.call("{\"op\":\"list\"}");
  } while ((list["webviews"].size() < 3 || !list["webviews"][1]["closed"].boolean()) && GetTickCount64() < end);
  ASSERT_EQ(list["webviews"].size(), 3u) << list.dump();
  EXPECT_TRUE(list["webviews"][1]["closed"].boolean()) << list.dump();
  value s = l.state_when(again, [](const value& v) { return finished(v, 1); });
  EXPECT_FALSE(s["closed"].boolean());
  EXPECT_EQ(s["url"].str(), l.page_url);
  EXPECT_EQ(l.quit(), 0u);
}

TEST(SecondaryWindows, NewWindowsShowTheApplicationMenuUnlessTheySayNo) {
  secondary_launcher l;
  for (const char* line : {"MENUBEGIN", "MENU File", "ITEM save\tSave", "MENUEND"}) l.send(line);
  l.send("WINOPEN m1\t" + utf8_of(l.page));
  l.send("WINOPEN m2\t" + utf8_of(l.page) + "\t\t\t\t\t\t\t\t\t\t\t0");
  HWND m1 = l.window(L"m1"), m2 = l.window(L"m2");
  ASSERT_TRUE(m1 && m2);
  l.lines_until_barrier();
  EXPECT_NE(GetMenu(m1), nullptr);
  EXPECT_EQ(GetMenu(m2), nullptr);
  // The bar does not eat into the page: the client area is still the size asked for.
  RECT c{};
  GetClientRect(m1, &c);
  EXPECT_EQ(c.right, 600);
  EXPECT_EQ(c.bottom, 400);
  EXPECT_EQ(l.quit(), 0u);
}

TEST(SecondaryWindows, AWindowWhoseControllerFailsStaysOpenAndEmpty) {
  secondary_launcher l(env_list{{L"VORLIX_STANDIN_CONTROLLER", L"error:0x80004005,fail:0x80070005"}});
  for (const char* id : {"e1", "e2"}) {
    l.send(std::string("WINOPEN ") + id + "\t" + utf8_of(l.page));
    l.send(std::string("EVAL@") + id + " window.never = 1");
  }
  HWND e1 = l.window(L"e1"), e2 = l.window(L"e2");
  ASSERT_TRUE(e1 && e2);
  auto lines = l.lines_until_barrier();
  for (const auto& line : lines) EXPECT_NE(line.rfind("NAV", 0), 0u) << line;
  EXPECT_TRUE(IsWindowVisible(e1) && IsWindowVisible(e2));
  EXPECT_EQ(l.call("{\"op\":\"list\"}")["webviews"].size(), 0u);
  l.send("WINCLOSE e1");
  l.send("WINCLOSE e2");
  EXPECT_TRUE(l.next("WINCLOSED "));
  EXPECT_TRUE(l.next("WINCLOSED "));
  EXPECT_EQ(l.quit(), 0u);
}

TEST(SecondaryWindows, FiftyWindowsOpenedAndClosedLeaveNothingBehind) {
  secondary_launcher l;
  HANDLE proc = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, l.process->pid());
  ASSERT_TRUE(proc);
  auto cycle = [&](int count, const std::string& tag) {
    for (int i = 0; i < count; ++i) {
      // Half of them close with a question still open.
      std::string page = i % 2 ? "https://app.test/" + std::to_string(i) : utf8_of(l.page);
      l.send("WINOPEN " + tag + std::to_string(i) + "\t" + page);
      l.send("EVAL@" + tag + std::to_string(i) + " 1");
    }
    for (int i = 0; i < count; ++i) l.send("WINCLOSE " + tag + std::to_string(i));
    for (int i = 0; i < count; ++i) ASSERT_TRUE(l.next("WINCLOSED "));
  };
  cycle(5, "warm");
  l.lines_until_barrier();
  Sleep(500);
  DWORD before = 0;
  ASSERT_TRUE(GetProcessHandleCount(proc, &before));
  cycle(50, "w");
  l.lines_until_barrier();
  // Wine answers 0 for another process; on Windows the count is compared once the
  // handles closed behind the windows are gone.
  DWORD after = 0;
  bool counted = true;
  holds_within([&] {
    counted = GetProcessHandleCount(proc, &after) != FALSE;
    return !counted || before == 0 || after <= before + 2;
  });
  ASSERT_TRUE(counted);
  if (before != 0) EXPECT_LE(after, before + 2) << "handles before " << before << ", after " << after;
  EXPECT_TRUE(l.windows_of_class(L"VorlixSecondary").empty());
  l.send("GET reg windows");  // nothing is left in the registry either
  EXPECT_EQ(l.next("GOT reg "), "GOT reg []");
  EXPECT_EQ(l.live_timers(), 0);
  // Late answers for the closed windows' questions do nothing.
  for (int i = 1; i <= 60; ++i) l.send("NAVR n" + std::to_string(i) + " allow");
  for (const auto& line : l.lines_until_barrier()) EXPECT_NE(line.rfind("NAV", 0), 0u) << line;
  EXPECT_EQ(l.live_timers(), 0);
  CloseHandle(proc);
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
