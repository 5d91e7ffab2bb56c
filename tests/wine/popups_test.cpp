// New-window requests from the main window's page under the "window" and "deny" policies:
// the hidden popup window, its size and place, the question and its default, the request
// handed the popup's web view, its caption, and a popup closed before its web view came.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "polling.h"
#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

std::string new_window(const std::string& url, const std::string& features = "{}") {
  return R"({"op":"newWindow","url":)" + json_text(url) + R"(,"features":)" + features + "}";
}

value event_when(secondary_launcher& l, long long event, bool (*pred)(const value&)) {
  const std::string req = R"({"op":"event","event":)" + std::to_string(event) + "}";
  ULONGLONG end = GetTickCount64() + 10000;
  value v = l.call(req);
  while (!pred(v) && GetTickCount64() < end) {
    Sleep(20);
    v = l.call(req);
  }
  return v;
}

bool completed(const value& v) { return v["completed"].boolean(); }

TEST(Popups, WindowPolicyMakesHiddenPopupsThatShowCloseAndFollowTheirTitle) {
  secondary_launcher l(env_list{{L"VORLIX_POPUPS", L"window"}}, false);
  l.next(nav_line("main", "finish", l.page_url));

  // The page's size and place; no answer: shown after the time-out.
  value raised = l.call(new_window("https://example.test/one", R"({"left":40,"top":50,"width":300,"height":200})"));
  auto q = l.next("POPUPQ ");
  ASSERT_TRUE(q);
  EXPECT_EQ(*q, "POPUPQ p1 popup1\tmain\thttps://example.test/one\twindow");
  HWND one = l.window(L"popup1");
  ASSERT_TRUE(one);
  EXPECT_FALSE(IsWindowVisible(one));  // until the question is settled
  RECT client{}, outer{};
  GetClientRect(one, &client);
  GetWindowRect(one, &outer);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
  EXPECT_EQ(outer.left, 40);
  EXPECT_EQ(outer.top, 50);
  EXPECT_EQ(GetParent(one), nullptr);
  EXPECT_EQ(GetWindow(one, GW_OWNER), nullptr);
  EXPECT_EQ(l.next("POPUP "), R"(POPUP {"window":"popup1","url":"https://example.test/one","action":"window"})");
  EXPECT_TRUE(IsWindowVisible(one));

  // The request was handed the popup's web view, which loads the page itself.
  value request = event_when(l, raised["event"].integer(), completed);
  value popup = l.state_when(one, [](const value& s) { return s["webview"].integer() > 0; });
  EXPECT_TRUE(request["handled"].boolean()) << request.dump();
  EXPECT_TRUE(request["deferred"].boolean());
  EXPECT_EQ(request["newWindow"].integer(), popup["webview"].integer());
  EXPECT_FALSE(request["browserWindow"].boolean());
  popup = l.state_when(one, [](const value& s) { return s["url"].str() == "https://example.test/one"; });
  EXPECT_EQ(popup["url"].str(), "https://example.test/one") << popup.dump();
  EXPECT_EQ(popup["handlers"]["DocumentTitleChanged"].integer(), 1);

  // Its caption follows the document's title once there is one.
  l.call(R"({"op":"title","webview":)" + std::to_string(popup["webview"].integer()) + R"(,"title":"Popup \u00e9"})");
  wchar_t caption[64] = {};
  for (int i = 0; i < 250 && std::wstring(caption) != L"Popup \u00e9"; ++i) {
    Sleep(20);
    GetWindowTextW(one, caption, 64);
  }
  EXPECT_EQ(std::wstring(caption), L"Popup \u00e9");

  // A second one while the first is open: the next id, a too small page size falls back
  // to 900 x 600, and "deny" closes it unseen.
  l.call(new_window("https://example.test/two", R"({"width":100,"height":50})"));
  q = l.next("POPUPQ ");
  ASSERT_TRUE(q);
  EXPECT_EQ(*q, "POPUPQ p2 popup2\tmain\thttps://example.test/two\twindow");
  HWND two = l.window(L"popup2");
  ASSERT_TRUE(two);
  GetClientRect(two, &client);
  EXPECT_EQ(client.right, 900);
  EXPECT_EQ(client.bottom, 600);
  l.send("POPUPR p2 deny");
  EXPECT_EQ(l.next("POPUP "), R"(POPUP {"window":"popup2","url":"https://example.test/two","action":"deny"})");
  EXPECT_TRUE(l.next("WINCLOSED popup2"));
  for (int i = 0; i < 250 && IsWindow(two); ++i) Sleep(20);
  EXPECT_FALSE(IsWindow(two));
  l.send("POPUPR p2 window");  // settled: nothing
  l.send("POPUPR p9 window");

  // Ids of windows the backend opened are skipped (its caption soon follows its title,
  // as any window whose id starts with "popup" does); one side too small gives the whole
  // default size, never a strip.
  l.send("WINOPEN popup3\t" + utf8_of(l.page));
  ASSERT_TRUE(l.next(nav_line("popup3", "finish", l.page_url)));
  l.call(new_window("https://example.test/three", R"({"width":500,"height":60})"));
  q = l.next("POPUPQ ");
  ASSERT_TRUE(q);
  EXPECT_EQ(*q, "POPUPQ p3 popup4\tmain\thttps://example.test/three\twindow");
  HWND four = l.window(L"popup4");
  ASSERT_TRUE(four);
  GetClientRect(four, &client);
  EXPECT_EQ(client.right, 900);
  EXPECT_EQ(client.bottom, 600);
  l.send("POPUPR p3 anything");  // any other answer shows it
  EXPECT_EQ(l.next("POPUP "), R"(POPUP {"window":"popup4","url":"https://example.test/three","action":"window"})");
  EXPECT_TRUE(IsWindowVisible(four));

  // Popups open popups: the opener is the popup's id.
  l.call(R"({"op":"newWindow","webview":)" + std::to_string(popup["webview"].integer()) +
         R"(,"url":"about:blank","features":{}})");
  q = l.next("POPUPQ ");
  ASSERT_TRUE(q);
  EXPECT_EQ(*q, "POPUPQ p4 popup5\tpopup1\tabout:blank\twindow");
  EXPECT_EQ(l.quit(), 0u);
  // Closing popups and the shutdown with popups open never call a closed web view.
  EXPECT_EQ(l.process->err().find("called on closed web view"), std::string::npos) << l.process->err();
}

// The popup's first document (here one the navigation policy lets through at once) has
// every script the launcher gave it: they were added and completed before put_NewWindow.
TEST(Popups, APopupsFirstDocumentHasTheLaunchersScripts) {
  secondary_launcher l(env_list{{L"VORLIX_POPUPS", L"window"}}, false);
  l.next(nav_line("main", "finish", l.page_url));
  l.call(new_window(l.page_url));
  ASSERT_TRUE(l.next("POPUPQ p1 popup1\tmain\t"));
  // Its caption soon follows its title: found by its class.
  std::vector<HWND> popups = l.windows_of_class(L"VorlixSecondary");
  ASSERT_EQ(popups.size(), 1u);
  HWND one = popups.front();
  value popup = l.state_when(one, [](const value& s) {
    return !s["navigations"].items().empty() && s["navigations"].items()[0]["done"].boolean();
  });
  ASSERT_FALSE(popup["navigations"].items().empty()) << popup.dump();
  const value& first = popup["navigations"].items()[0];
  EXPECT_FALSE(first["cancelled"].boolean()) << popup.dump();
  std::size_t live_scripts = 0;
  for (const auto& script : popup["scripts"].items()) live_scripts += script["removed"].boolean() ? 0 : 1;
  EXPECT_GE(live_scripts, 2u);  // the bridge and the page API at least
  EXPECT_EQ(first["scripts"].items().size(), live_scripts) << popup.dump();
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Popups, DenyPolicyHandlesTheRequestAndReportsDenyAfterTheTimeOut) {
  secondary_launcher l(env_list{{L"VORLIX_POPUPS", L"deny"}}, false);
  l.next(nav_line("main", "finish", l.page_url));
  value raised = l.call(new_window("https://example.test/x"));
  EXPECT_TRUE(raised["handled"].boolean()) << raised.dump();
  EXPECT_FALSE(raised["deferred"].boolean());
  EXPECT_TRUE(raised["newWindow"].is_null());
  EXPECT_FALSE(raised["browserWindow"].boolean());
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p1 -\tmain\thttps://example.test/x\tdeny");
  const ULONGLONG asked = GetTickCount64();
  EXPECT_EQ(l.next("POPUP "), R"(POPUP {"window":null,"url":"https://example.test/x","action":"deny"})");
  EXPECT_GE(GetTickCount64() - asked, 300u);
  EXPECT_TRUE(l.windows_of_class(L"VorlixSecondary").empty());

  // "window" cannot be had without a window: any answer but "external" keeps the default.
  l.call(new_window("https://example.test/y"));
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p2 -\tmain\thttps://example.test/y\tdeny");
  l.send("POPUPR p2 window");
  EXPECT_EQ(l.next("POPUP "), R"(POPUP {"window":null,"url":"https://example.test/y","action":"deny"})");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Popups, APopupWhoseWebViewNeverComesEndsItsRequestWithoutOneAndCloses) {
  // The runtime drops the popup's controller request without ever answering it: the
  // opener's page must not hold its un-navigated window for ever.
  secondary_launcher l(env_list{{L"VORLIX_POPUPS", L"window"}, {L"VORLIX_STANDIN_CONTROLLER", L"ok,never"}},
                       false);
  l.next(nav_line("main", "finish", l.page_url));
  value raised = l.call(new_window("https://example.test/never"));
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p1 popup1\tmain\thttps://example.test/never\twindow");
  EXPECT_EQ(l.next("POPUP "), R"(POPUP {"window":"popup1","url":"https://example.test/never","action":"window"})");
  EXPECT_TRUE(l.next("WINCLOSED popup1"));
  value request = event_when(l, raised["event"].integer(), completed);
  EXPECT_TRUE(request["completed"].boolean()) << request.dump();
  EXPECT_TRUE(request["handled"].boolean());
  EXPECT_TRUE(request["newWindow"].is_null());
  EXPECT_FALSE(request["browserWindow"].boolean());
  // WINCLOSED goes out from the window's teardown, just before it is gone.
  EXPECT_TRUE(holds_within([&] { return l.windows_of_class(L"VorlixSecondary").empty(); }));
  EXPECT_EQ(l.quit(), 0u);
}

// A popup whose web view came but whose scripts have not completed when the wait is over:
// the request ends without it, so the blank popup closes; the completions that come
// afterwards touch neither the finished request nor the closed web view.
TEST(Popups, APopupWhoseScriptsCompleteTooLateEndsItsRequestWithoutOneAndCloses) {
  secondary_launcher l(env_list{{L"VORLIX_POPUPS", L"window"}}, false);
  l.next(nav_line("main", "finish", l.page_url));
  ASSERT_TRUE(l.call(R"({"op":"configure","holdScriptCompletions":true})")["ok"].boolean());
  value raised = l.call(new_window("https://example.test/slow-scripts"));
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p1 popup1\tmain\thttps://example.test/slow-scripts\twindow");
  HWND popup = l.window(L"popup1");
  ASSERT_TRUE(popup);
  const long long webview = l.state_when(popup, [](const value& s) {
                                return !s["scripts"].items().empty();
                              })["webview"].integer();
  ASSERT_GT(webview, 0);
  EXPECT_TRUE(l.next("WINCLOSED popup1"));
  value request = event_when(l, raised["event"].integer(), completed);
  EXPECT_TRUE(request["completed"].boolean()) << request.dump();
  EXPECT_TRUE(request["handled"].boolean());
  EXPECT_TRUE(request["newWindow"].is_null()) << request.dump();
  EXPECT_FALSE(request["browserWindow"].boolean());
  EXPECT_TRUE(holds_within([&] { return l.windows_of_class(L"VorlixSecondary").empty(); }));

  const std::string state = R"({"op":"state","webview":)" + std::to_string(webview) + "}";
  EXPECT_TRUE(holds_within([&] { return l.call(state)["closed"].boolean(); }));
  ASSERT_TRUE(l.call(R"({"op":"configure","holdScriptCompletions":false})")["ok"].boolean());
  EXPECT_TRUE(holds_within([&] {
    const value s = l.call(state);
    for (const auto& script : s["scripts"].items())
      if (!script["completed"].boolean()) return false;
    return true;
  }));
  l.lines_until_barrier();  // the completions have run on the UI thread
  request = l.call(R"({"op":"event","event":)" + std::to_string(raised["event"].integer()) + "}");
  EXPECT_TRUE(request["newWindow"].is_null()) << request.dump();
  EXPECT_EQ(l.quit(), 0u);
  EXPECT_EQ(l.process->err().find("called on closed web view"), std::string::npos) << l.process->err();
}

// A popup's controller that comes back with an error: the request ends without a new
// window and the empty popup closes, as one whose controller never comes.
TEST(Popups, APopupWhoseControllerFailsEndsItsRequestWithoutOneAndCloses) {
  for (const wchar_t* outcome : {L"ok,error:0x80004005", L"ok,abort"}) {
    SCOPED_TRACE(utf8_of(outcome));
    secondary_launcher l(env_list{{L"VORLIX_POPUPS", L"window"}, {L"VORLIX_STANDIN_CONTROLLER", outcome}}, false);
    l.next(nav_line("main", "finish", l.page_url));
    value raised = l.call(new_window("https://example.test/failed"));
    EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p1 popup1\tmain\thttps://example.test/failed\twindow");
    value request = event_when(l, raised["event"].integer(), completed);
    EXPECT_TRUE(request["completed"].boolean()) << request.dump();
    EXPECT_TRUE(request["handled"].boolean());
    EXPECT_TRUE(request["newWindow"].is_null());
    EXPECT_FALSE(request["browserWindow"].boolean());
    EXPECT_TRUE(l.next("WINCLOSED popup1"));
    // WINCLOSED goes out from the window's teardown, just before it is gone.
    EXPECT_TRUE(holds_within([&] { return l.windows_of_class(L"VorlixSecondary").empty(); }));
    EXPECT_EQ(l.quit(), 0u);
    EXPECT_EQ(l.process->err().find("called on closed web view"), std::string::npos) << l.process->err();
  }
}

// The wait for a popup's web view ends only the popups still without one: a popup whose
// web view came stays open past it. The second popup's web view never comes, so its
// wait, started later, is over after the first one's.
TEST(Popups, APopupWhoseWebViewCameOutlivesTheWait) {
  secondary_launcher l(
      env_list{{L"VORLIX_POPUPS", L"window"}, {L"VORLIX_STANDIN_CONTROLLER", L"ok,ok,never"}}, false);
  l.next(nav_line("main", "finish", l.page_url));
  value raised = l.call(new_window("https://example.test/kept"));
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p1 popup1\tmain\thttps://example.test/kept\twindow");
  HWND kept = l.window(L"popup1");
  ASSERT_TRUE(kept);
  value request = event_when(l, raised["event"].integer(), completed);
  ASSERT_TRUE(request["completed"].boolean()) << request.dump();
  EXPECT_FALSE(request["newWindow"].is_null()) << request.dump();

  l.call(new_window("https://example.test/never"));
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p2 popup2\tmain\thttps://example.test/never\twindow");
  EXPECT_EQ(l.next("WINCLOSED "), "WINCLOSED popup2");
  EXPECT_TRUE(IsWindow(kept));
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Popups, APopupClosedBeforeItsWebViewCameStillCompletesTheRequest) {
  // The main web view's controller comes at once, the popup's late.
  secondary_launcher l(env_list{{L"VORLIX_POPUPS", L"window"}, {L"VORLIX_STANDIN_CONTROLLER", L"ok,slow:1500"}},
                       false);
  l.next(nav_line("main", "finish", l.page_url));
  value raised = l.call(new_window("https://example.test/late"));
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p1 popup1\tmain\thttps://example.test/late\twindow");
  HWND popup = l.window(L"popup1");
  ASSERT_TRUE(popup);
  PostMessageW(popup, WM_CLOSE, 0, 0);  // the user closes it
  EXPECT_TRUE(l.next("WINCLOSED popup1"));
  EXPECT_EQ(l.next("POPUP "), R"(POPUP {"window":"popup1","url":"https://example.test/late","action":"window"})");
  EXPECT_TRUE(holds_within([&] { return l.windows_of_class(L"VorlixSecondary").empty(); }));

  value request = event_when(l, raised["event"].integer(), completed);
  EXPECT_TRUE(request["completed"].boolean()) << request.dump();
  EXPECT_TRUE(request["handled"].boolean());
  EXPECT_TRUE(request["newWindow"].is_null());
  EXPECT_FALSE(request["browserWindow"].boolean());
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing

namespace vorlix::testing {
namespace {

// A quit while a popup still waits for its web view: the request is let go of before
// the loader goes (the stand-in ends a process that frees it with its objects alive).
TEST(Popups, AQuitWithAPopupWaitingForItsWebViewEndsCleanly) {
  secondary_launcher l(env_list{{L"VORLIX_POPUPS", L"window"}, {L"VORLIX_STANDIN_CONTROLLER", L"ok,never"}},
                       false);
  l.next(nav_line("main", "finish", l.page_url));
  l.call(new_window("https://example.test/never"));
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p1 popup1\tmain\thttps://example.test/never\twindow");
  EXPECT_EQ(l.quit(), 0u) << l.process->err();
}

}  // namespace
}  // namespace vorlix::testing
