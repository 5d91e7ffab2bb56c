// Replies to page calls reach only the document that made the call, through the real
// launcher and the stand-in: a window's next document, a window opened again under the
// same id and a popup's next page get none of the earlier answers, every CALL of the
// process has an id of its own, and only status 0 fulfils on every route.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "polling.h"
#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

int executed_index(const value& s, const std::string& code) {
  for (std::size_t i = 0; i < s["executed"].size(); ++i)
    if (s["executed"][i].str() == code) return static_cast<int>(i);
  return -1;
}

bool executed_containing(const value& s, const std::string& part) {
  for (std::size_t i = 0; i < s["executed"].size(); ++i)
    if (s["executed"][i].str().find(part) != std::string::npos) return true;
  return false;
}

std::string post(const std::string& webview, const std::string& text, const std::string& source) {
  return "{\"op\":\"postMessage\"," + webview + ",\"string\":" + json_text(text) + ",\"source\":" + json_text(source) +
         "}";
}

std::string main_message(const std::string& id) {
  return "{\"id\":\"" + id + "\",\"method\":\"__invoke\",\"params\":[\"p\"]}";
}

// The id of the CALL line that comes next.
std::string next_call_id(secondary_launcher& l) {
  auto call = l.next("CALL ");
  EXPECT_TRUE(call);
  if (!call) return {};
  return call->substr(5, call->find(' ', 5) - 5);
}

// A window (or popup) makes three calls in its first document, then shows a second
// document that makes three calls with the same page numbers; the backend answers one of
// each. The old answer must not reach the new page.
struct next_document_case {
  const char* name;
  const char* window;
  env_list env;
  bool headless;
  std::function<HWND(secondary_launcher&)> open;
  // Brings the second document; returns the window that shows it.
  std::function<HWND(secondary_launcher&, HWND)> next;
};

HWND open_w1(secondary_launcher& l) {
  l.send("WINOPEN w1\t" + l.page_url);
  HWND w = l.window(L"w1");
  l.state_when(w, [](const value& v) { return finished(v, 1); });
  return w;
}

value state_by(secondary_launcher& l, const std::string& webview) { return l.call("{\"op\":\"state\"," + webview + "}"); }

// A new document in the web view, once the stand-in has run its navigation through.
void navigate(secondary_launcher& l, const std::string& webview, const std::string& url) {
  const std::size_t done = state_by(l, webview)["navigations"].size();
  l.call("{\"op\":\"navigate\"," + webview + ",\"url\":" + json_text(url) + ",\"kind\":\"new\"}");
  ULONGLONG end = GetTickCount64() + 10000;
  while (!finished(state_by(l, webview), done + 1) && GetTickCount64() < end) Sleep(20);
  EXPECT_TRUE(finished(state_by(l, webview), done + 1));
}

HWND navigate_to_other_file(secondary_launcher& l, HWND w) {
  navigate(l, l.webview_field(w), l.page_url + "?second");
  return w;
}

TEST(PageReplies, ANextDocumentGetsNoReplyMeantForAnEarlierOne) {
  const next_document_case cases[] = {
      {"navigation", "w1", {}, true, open_w1, navigate_to_other_file},
      {"closed and opened again", "w1", {}, true, open_w1,
       [](secondary_launcher& l, HWND old) {
         l.send("WINCLOSE w1");
         EXPECT_TRUE(l.next("WINCLOSED w1"));
         // The reopened window must not be mistaken for the one still being torn down.
         EXPECT_TRUE(holds_within([&] { return !IsWindow(old); }));
         return open_w1(l);
       }},
      {"popup navigation", "popup1", env_list{{L"VORLIX_POPUPS", L"window"}}, false,
       [](secondary_launcher& l) {
         l.next(nav_line("main", "finish", l.page_url));
         l.call(R"({"op":"newWindow","url":)" + json_text(l.page_url + "?popup") + R"(,"features":{}})");
         EXPECT_TRUE(l.next("POPUPQ "));  // unanswered: the policy's "window" after the time-out
         HWND p = l.popup();
         l.state_when(p, [](const value& v) { return finished(v, 1) && v["webview"].integer() > 0; });
         return p;
       },
       navigate_to_other_file},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    secondary_launcher l(c.env, c.headless);
    HWND w = c.open(l);
    ASSERT_TRUE(w);
    const std::string window = c.window;
    std::set<std::string> ids;
    std::string wv = l.webview_field(w);
    for (const char* m : {"1:a", "2:b", "3:c"}) {
      l.call(post(wv, m, "file:///C:/app/index.html"));
      ids.insert(next_call_id(l));
    }
    const std::string old_third = window + ":3";
    ASSERT_EQ(ids.count(old_third), 1u);

    w = c.next(l, w);
    ASSERT_TRUE(w);
    wv = l.webview_field(w);
    std::string new_third;
    for (const char* m : {"1:x", "2:y", "3:z"}) {
      l.call(post(wv, m, "https://evil.example/"));
      new_third = next_call_id(l);
      EXPECT_TRUE(ids.insert(new_third).second) << "a second CALL with the id " << new_third;
    }
    EXPECT_EQ(new_third, window + ":6");  // the launcher's count goes on under the id

    l.send("RET " + old_third + " 0 {\"secret\":1}");
    l.send("RET " + new_third + " 0 {\"mine\":1}");
    l.lines_until_barrier();
    value s = l.state_of(w);
    EXPECT_FALSE(executed_containing(s, "secret")) << s["executed"].dump();
    EXPECT_GE(executed_index(s, "window.__vorlResolve(3,true,\"{\\\"mine\\\":1}\")"), 0) << s["executed"].dump();
    EXPECT_EQ(l.quit(), 0u);
  }
}

TEST(PageReplies, TheMainWindowsNextDocumentGetsNoReplyOfTheLastOne) {
  secondary_launcher l(env_list{}, false);
  l.next(nav_line("main", "finish", l.page_url));
  value list = l.call(R"({"op":"list"})");
  ASSERT_EQ(list["webviews"].size(), 1u) << list.dump();
  const std::string wv = "\"webview\":" + std::to_string(list["webviews"][0]["webview"].integer());
  const std::string first(32, 'a'), second(32, 'b');
  l.call(post(wv, main_message(first), "file:///C:/app/index.html"));
  EXPECT_EQ(next_call_id(l), first);

  navigate(l, wv, l.page_url + "?next");
  // The new page reuses the old call's id (it cannot know it, but nothing may hang on
  // that): no second CALL with it; then a call of its own.
  l.call(post(wv, main_message(first), "https://evil.example/"));
  l.call(post(wv, main_message(second), "https://evil.example/"));
  EXPECT_EQ(next_call_id(l), second);

  l.send("RET " + first + " 0 {\"secret\":1}");
  l.send("RET " + second + " 0 {\"mine\":1}");
  l.send("RET " + second + " 0 {\"again\":1}");  // answered already
  l.lines_until_barrier();
  value s = state_by(l, wv);
  EXPECT_FALSE(executed_containing(s, "secret")) << s["executed"].dump();
  EXPECT_FALSE(executed_containing(s, "again")) << s["executed"].dump();
  EXPECT_TRUE(executed_containing(s, "onReply(\"" + second + "\", 0")) << s["executed"].dump();
  EXPECT_EQ(l.quit(), 0u);
}

// 0 fulfils, any other status rejects: main-window, secondary-window and backend ids.
TEST(PageReplies, OnlyStatusZeroFulfilsOnEveryRoute) {
  secondary_launcher l(env_list{}, false);
  l.next(nav_line("main", "finish", l.page_url));
  value list = l.call(R"({"op":"list"})");
  ASSERT_EQ(list["webviews"].size(), 1u) << list.dump();
  const std::string main_wv = "\"webview\":" + std::to_string(list["webviews"][0]["webview"].integer());
  HWND w = open_w1(l);
  ASSERT_TRUE(w);
  const std::string wv = l.webview_field(w);

  struct row {
    const char* status;
    bool fulfils;
  } rows[] = {{"0", true}, {"1", false}, {"2", false}, {"-1", false}, {"-2147483648", false}, {"00", true}};
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.status);
    ++n;
    char hex[40];
    std::snprintf(hex, sizeof hex, "%032x", 0xc000 + n);
    const std::string main_id = hex;
    l.call(post(main_wv, main_message(main_id), "file:///C:/app/index.html"));
    ASSERT_EQ(next_call_id(l), main_id);
    l.call(post(wv, std::to_string(n) + ":p", "file:///C:/app/index.html"));
    const std::string window_id = next_call_id(l);
    const std::string payload = "{\"n\":" + std::to_string(n) + "}";
    l.send("RET " + main_id + " " + r.status + " " + payload);
    l.send("RET " + window_id + " " + r.status + " " + payload);
    l.send("RET q" + std::to_string(n) + " " + r.status + " " + payload);
    EXPECT_EQ(l.next("GOT "), "GOT " + std::to_string(n) + " " + payload);
    l.lines_until_barrier();
    const std::string quoted = "\"{\\\"n\\\":" + std::to_string(n) + "}\"";
    value main_state = state_by(l, main_wv);
    EXPECT_GE(executed_index(main_state, "window.__webview__.onReply(\"" + main_id + "\", " + (r.fulfils ? "0" : "1") +
                                             ", " + quoted + ")"),
              0)
        << main_state["executed"].dump();
    EXPECT_GE(executed_index(l.state_of(w), "window.__vorlResolve(" + std::to_string(n) + "," +
                                                (r.fulfils ? "true" : "false") + "," + quoted + ")"),
              0)
        << l.state_of(w)["executed"].dump();
  }
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
