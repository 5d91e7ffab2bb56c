// Declared rules through the real launcher and the stand-in: a refused page call never
// becomes a CALL and its promise is rejected in the page that made it; the rules come
// from VORLIX_POLICY, POLICY and POLICY@window; a window's rules narrow the process's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "polling.h"
#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

const std::string refused = "\"\\\"vorlix: calls from this page are not allowed\\\"\"";

bool has_script_containing(const value& s, const std::string& part) {
  for (std::size_t i = 0; i < s["scripts"].size(); ++i)
    if (s["scripts"][i]["code"].str().find(part) != std::string::npos) return true;
  return false;
}

bool executed(const value& s, const std::string& code) {
  for (std::size_t i = 0; i < s["executed"].size(); ++i)
    if (s["executed"][i].str() == code) return true;
  return false;
}

std::string post(const std::string& webview, const std::string& text, const std::string& source) {
  return "{\"op\":\"postMessage\"," + webview + ",\"string\":" + json_text(text) + ",\"source\":" + json_text(source) +
         "}";
}

std::string main_call(const std::string& id, const std::string& method) {
  const std::string payload = "{\"method\":\"" + method + "\",\"params\":{}}";
  return "{\"id\":\"" + id + "\",\"method\":\"__invoke\",\"params\":[" + json_text(payload) + "]}";
}

std::string window_call(int seq, const std::string& method) {
  return std::to_string(seq) + ":{\"method\":\"" + method + "\",\"params\":{}}";
}

// The CALL ids among lines.
std::vector<std::string> calls_in(const std::vector<std::string>& lines) {
  std::vector<std::string> ids;
  for (const auto& l : lines)
    if (l.rfind("CALL ", 0) == 0) ids.push_back(l.substr(5, l.find(' ', 5) - 5));
  return ids;
}

TEST(PagePolicy, RefusedCallsNeverReachTheBackendAndAreRejectedInTheirPage) {
  secondary_launcher l(env_list{{L"VORLIX_POLICY", L"file:// calls; https://app.test calls:public."}}, false);
  l.next(nav_line("main", "finish", l.page_url));
  value list = l.call(R"({"op":"list"})");
  ASSERT_EQ(list["webviews"].size(), 1u) << list.dump();
  const std::string main_wv = "\"webview\":" + std::to_string(list["webviews"][0]["webview"].integer());
  auto main_state = [&] { return l.call("{\"op\":\"state\"," + main_wv + "}"); };
  const std::string a(32, 'a'), b(32, 'b'), c(32, 'c'), d(32, 'd');

  // The main window: the document's URL decides, whatever id or method the page posts.
  l.call(post(main_wv, main_call(a, "app.info"), "https://evil.example/"));
  l.call(post(main_wv, main_call(b, "public.read"), "https://app.test@evil.example/"));
  l.call(post(main_wv, main_call(c, "app.info"), "file:///C:/app/index.html"));
  EXPECT_EQ(calls_in(l.lines_until_barrier()), std::vector<std::string>{c});
  value s = main_state();
  // The main window's client shim is guarded by the rules of VORLIX_POLICY.
  EXPECT_TRUE(has_script_containing(s, "var lists = [[[1,\"\",\"\",\"\",0],[0,\"https\",\"app.test\",\"\",0]],null];"));
  EXPECT_TRUE(executed(s, "window.__webview__.onReply(\"" + a + "\", 1, " + refused + ")")) << s["executed"].dump();
  EXPECT_TRUE(executed(s, "window.__webview__.onReply(\"" + b + "\", 1, " + refused + ")")) << s["executed"].dump();

  // A secondary window: a prefix-limited origin may call those methods only.
  l.send("WINOPEN w1\t" + l.page_url);
  HWND w = l.window(L"w1");
  ASSERT_TRUE(w);
  const std::string wv = l.webview_field(w);
  l.call(post(wv, window_call(1, "notes.get"), "https://app.test/"));
  l.call(post(wv, window_call(2, "public.read"), "https://app.test/"));
  l.call(post(wv, window_call(3, "x"), "data:text/html,hi"));
  // The backend would run the last of two "method" keys.
  l.call(post(wv, "8:{\"method\":\"public.read\",\"method\":\"notes.get\"}", "https://app.test/"));
  std::vector<std::string> ids = calls_in(l.lines_until_barrier());
  ASSERT_EQ(ids.size(), 1u);
  s = l.state_of(w);
  EXPECT_TRUE(executed(s, "window.__vorlResolve(1,false," + refused + ")")) << s["executed"].dump();
  EXPECT_TRUE(executed(s, "window.__vorlResolve(3,false," + refused + ")")) << s["executed"].dump();
  EXPECT_TRUE(executed(s, "window.__vorlResolve(8,false," + refused + ")")) << s["executed"].dump();
  l.send("RET " + ids[0] + " 0 {}");
  s = l.state_when(w, [](const value& v) { return executed(v, "window.__vorlResolve(2,true,\"{}\")"); });
  EXPECT_TRUE(executed(s, "window.__vorlResolve(2,true,\"{}\")")) << s["executed"].dump();

  // The window's own rules narrow the process's, never widen them.
  l.send("POLICY@w1 file:// calls:win.; https://evil.example calls");
  l.send("POLICY@main file:// calls:win.");
  l.lines_until_barrier();  // the rules are in place before the page posts
  const std::string e(32, 'e');
  l.call(post(main_wv, main_call(e, "app.info"), "file:///C:/app/index.html"));
  l.call(post(wv, window_call(4, "log"), "file:///C:/app/index.html"));
  l.call(post(wv, window_call(5, "win.close"), "file:///C:/app/index.html"));
  l.call(post(wv, window_call(6, "win.close"), "https://evil.example/"));
  ids = calls_in(l.lines_until_barrier());
  EXPECT_EQ(ids.size(), 1u);
  s = l.state_of(w);
  EXPECT_TRUE(executed(s, "window.__vorlResolve(4,false," + refused + ")")) << s["executed"].dump();
  EXPECT_TRUE(executed(s, "window.__vorlResolve(6,false," + refused + ")")) << s["executed"].dump();
  s = main_state();
  EXPECT_TRUE(executed(s, "window.__webview__.onReply(\"" + e + "\", 1, " + refused + ")")) << s["executed"].dump();

  // Rules taken away: everything goes out as before, in the main window too.
  l.send("POLICY ");
  l.send("POLICY@w1 ");
  l.send("POLICY@main ");
  l.lines_until_barrier();  // the rules are in place before the page posts
  l.call(post(main_wv, main_call(d, "app.info"), "https://evil.example/"));
  l.call(post(wv, window_call(7, "log"), "https://evil.example/"));
  EXPECT_EQ(calls_in(l.lines_until_barrier()).size(), 2u);
  EXPECT_EQ(l.quit(), 0u);
}

// A process list set with POLICY applies to pages from then on.
TEST(PagePolicy, ThePolicyCommandDeclaresRulesLater) {
  secondary_launcher l;
  l.send("WINOPEN w1\t" + l.page_url);
  HWND w = l.window(L"w1");
  ASSERT_TRUE(w);
  const std::string wv = l.webview_field(w);
  EXPECT_FALSE(has_script_containing(l.state_of(w), "var lists"));  // nothing declared: the shim as it was
  l.call(post(wv, window_call(1, "log"), "https://evil.example/"));
  EXPECT_EQ(calls_in(l.lines_until_barrier()).size(), 1u);
  l.send("POLICY file:// calls");
  l.lines_until_barrier();  // the rules are in place before the page posts
  l.call(post(wv, window_call(2, "log"), "https://evil.example/"));
  l.call(post(wv, window_call(3, "log"), "file:///C:/app/index.html"));
  EXPECT_EQ(calls_in(l.lines_until_barrier()).size(), 1u);
  value s = l.state_of(w);
  EXPECT_TRUE(executed(s, "window.__vorlResolve(2,false," + refused + ")")) << s["executed"].dump();
  EXPECT_EQ(l.quit(), 0u);
}

// A popup's page is reachable by script from its opener's: a window's narrowing holds in
// the popups its pages open too.
TEST(PagePolicy, APopupIsNarrowedAsItsOpenerIs) {
  secondary_launcher l(env_list{{L"VORLIX_POLICY", L"file:// calls popups"}, {L"VORLIX_POPUPS", L"window"}}, false);
  l.next(nav_line("main", "finish", l.page_url));
  l.send("POLICY@w1 file:// calls:public. popups");
  l.send("WINOPEN w1\t" + l.page_url);
  HWND w = l.window(L"w1");
  ASSERT_TRUE(w);
  l.state_when(w, [](const value& v) { return finished(v, 1); });
  l.call("{\"op\":\"newWindow\"," + l.webview_field(w) + ",\"url\":" + json_text(l.page_url + "?popup") +
         ",\"features\":{}}");
  EXPECT_TRUE(l.next("POPUPQ "));  // unanswered: the policy's "window" after the time-out
  HWND p = l.popup(w);
  ASSERT_TRUE(p);
  l.state_when(p, [](const value& v) { return finished(v, 1) && v["webview"].integer() > 0; });
  const std::string wv = l.webview_field(p);
  l.call(post(wv, window_call(1, "admin.drop"), "file:///C:/app/index.html"));
  l.call(post(wv, window_call(2, "public.read"), "file:///C:/app/index.html"));
  EXPECT_EQ(calls_in(l.lines_until_barrier()), std::vector<std::string>{"popup1:2"});  // the refused call had number 1
  value s = l.state_of(p);
  EXPECT_TRUE(executed(s, "window.__vorlResolve(1,false," + refused + ")")) << s["executed"].dump();
  EXPECT_EQ(l.quit(), 0u);
}

bool starts_with_any(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

// With rules declared, navigation and popup questions are answered at once: an origin
// with "navigate" is loaded without a question, any other is refused; a page without
// "popups" opens nothing.
TEST(PagePolicy, NavigationsAndPopupsAreAnsweredAtOnce) {
  secondary_launcher l(env_list{{L"VORLIX_POLICY", L"file:// calls popups; https://app.test calls navigate"},
                                {L"VORLIX_POPUPS", L"window"}},
                       false);
  l.next(nav_line("main", "finish", l.page_url));
  l.send("WINOPEN w1\t" + l.page_url);
  HWND w = l.window(L"w1");
  ASSERT_TRUE(w);
  const std::string wv = l.webview_field(w);
  l.state_when(w, [](const value& v) { return finished(v, 1); });

  l.call("{\"op\":\"navigate\"," + wv + ",\"url\":\"https://evil.example/\",\"kind\":\"new\"}");
  value s = l.state_when(w, [](const value& v) { return finished(v, 2); });
  EXPECT_TRUE(s["navigations"][1]["cancelled"].boolean()) << s["navigations"].dump();
  l.call("{\"op\":\"navigate\"," + wv + ",\"url\":\"https://APP.test/page\",\"kind\":\"new\"}");
  s = l.state_when(w, [](const value& v) { return finished(v, 3); });
  EXPECT_FALSE(s["navigations"][2]["cancelled"].boolean()) << s["navigations"].dump();
  EXPECT_EQ(s["url"].str(), "https://APP.test/page");
  std::vector<std::string> lines = l.lines_until_barrier();
  EXPECT_FALSE(starts_with_any(lines, "NAVQ ")) << ::testing::PrintToString(lines);
  EXPECT_FALSE(starts_with_any(lines, "NAV {\"window\":\"w1\",\"kind\":\"start\",\"url\":\"https://evil"));

  // w1 now shows an https://app.test page, which has no "popups": refused, nobody asked.
  l.call("{\"op\":\"newWindow\"," + wv + ",\"url\":\"https://app.test/pop\",\"features\":{}}");
  EXPECT_EQ(l.next("POPUP"), "POPUP {\"window\":null,\"url\":\"https://app.test/pop\",\"action\":\"deny\"}");
  // The main window's file page may: asked as before.
  value list = l.call(R"({"op":"list"})");
  l.call("{\"op\":\"newWindow\",\"webview\":" + std::to_string(list["webviews"][0]["webview"].integer()) +
         ",\"url\":\"https://app.test/pop2\",\"features\":{}}");
  EXPECT_TRUE(l.next("POPUPQ p1 popup1\tmain\thttps://app.test/pop2\twindow"));
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
