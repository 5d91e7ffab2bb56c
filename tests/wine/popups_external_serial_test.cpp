// What goes to the system's URL handler from popups and scheme launches: the prefix's
// http, https and mailto open commands point at a recorder while these run (prefix-wide:
// this file runs alone), so nothing reaches the Linux desktop's browser or mail client.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "secondary_fixture.h"
#include "url_recorder.h"

namespace vorlix::testing {
namespace {

std::string new_window(const std::string& url) {
  return R"({"op":"newWindow","url":)" + json_text(url) + R"(,"features":{}})";
}

std::string question_id(const std::string& line, std::size_t token_length) {
  return line.substr(token_length, line.find(' ', token_length) - token_length);
}

TEST(PopupsExternal, TheDefaultPolicyHandsWebUrlsToTheSystemAfterTheTimeOut) {
  url_recorder recorder{L"http", L"https"};
  secondary_launcher l(env_list{recorder.env()}, false);
  l.next(nav_line("main", "finish", l.page_url));

  value raised = l.call(new_window("https://example.test/a?b=1&c=2"));
  EXPECT_TRUE(raised["handled"].boolean());
  EXPECT_FALSE(raised["browserWindow"].boolean());
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p1 -\tmain\thttps://example.test/a?b=1&c=2\texternal");
  EXPECT_EQ(l.next("POPUP "), R"(POPUP {"window":null,"url":"https://example.test/a?b=1&c=2","action":"external"})");
  EXPECT_EQ(recorder.wait_for_any(), "https://example.test/a?b=1&c=2\n");

  // Not a web URL: reported, never handed out. "deny" hands out nothing either.
  l.call(new_window("about:blank"));
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p2 -\tmain\tabout:blank\texternal");
  l.send("POPUPR p2 external");
  EXPECT_EQ(l.next("POPUP "), R"(POPUP {"window":null,"url":"about:blank","action":"external"})");
  l.call(new_window("http://example.test/denied"));
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p3 -\tmain\thttp://example.test/denied\texternal");
  l.send("POPUPR p3 deny");
  EXPECT_EQ(l.next("POPUP "), R"(POPUP {"window":null,"url":"http://example.test/denied","action":"deny"})");
  Sleep(1500);
  EXPECT_EQ(recorder.seen(), "https://example.test/a?b=1&c=2\n");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(PopupsExternal, AWaitingPopupAnsweredExternalClosesAndHandsItsUrlOut) {
  url_recorder recorder{L"http", L"https"};
  secondary_launcher l(env_list{recorder.env(), {L"VORLIX_POPUPS", L"window"}}, false);
  l.next(nav_line("main", "finish", l.page_url));
  l.call(new_window("https://example.test/pop"));
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p1 popup1\tmain\thttps://example.test/pop\twindow");
  l.send("POPUPR p1 external");
  EXPECT_EQ(l.next("POPUP "), R"(POPUP {"window":"popup1","url":"https://example.test/pop","action":"external"})");
  EXPECT_TRUE(l.next("WINCLOSED popup1"));
  EXPECT_EQ(recorder.wait_for_any(), "https://example.test/pop\n");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(PopupsExternal, APopupWhoseWebViewIsRefusedIsHandledBeforeTheRequestCompletes) {
  // The popup's controller request fails at once: the request must be marked handled
  // before its deferral completes, or the runtime opens a browser window of its own.
  url_recorder recorder{L"http", L"https"};
  secondary_launcher l(env_list{recorder.env(), {L"VORLIX_POPUPS", L"window"},
                                {L"VORLIX_STANDIN_CONTROLLER", L"ok,fail:0x80004005"}},
                       false);
  l.next(nav_line("main", "finish", l.page_url));
  value raised = l.call(new_window("https://example.test/refused"));
  EXPECT_TRUE(raised["completed"].boolean()) << raised.dump();
  EXPECT_TRUE(raised["handled"].boolean());
  EXPECT_TRUE(raised["newWindow"].is_null());
  EXPECT_FALSE(raised["browserWindow"].boolean());
  EXPECT_EQ(l.next("POPUPQ "), "POPUPQ p1 -\tmain\thttps://example.test/refused\texternal");
  EXPECT_EQ(l.next("POPUP "), R"(POPUP {"window":null,"url":"https://example.test/refused","action":"external"})");
  EXPECT_EQ(recorder.wait_for_any(), "https://example.test/refused\n");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(ExternalSchemes, OnlyExternalLaunchesTheUriAndTheEngineNeverPrompts) {
  url_recorder recorder{L"mailto", L"http", L"https"};
  secondary_launcher l(env_list{recorder.env()}, false);
  l.next(nav_line("main", "finish", l.page_url));

  struct row {
    const char* uri;
    const char* answer;  // nullptr: no answer (the time-out)
  };
  const row rows[] = {
      {"mailto:nobody@example.test?subject=deny", "deny"},
      {"mailto:nobody@example.test?subject=allow", "allow"},
      {"mailto:nobody@example.test?subject=silence", nullptr},
      {"mailto:someone@example.test?subject=Hi", "external"},
  };
  for (const auto& r : rows) {
    value raised = l.call(R"({"op":"externalScheme","url":)" + json_text(r.uri) + "}");
    EXPECT_TRUE(raised["cancel"].boolean()) << raised.dump();
    EXPECT_FALSE(raised["prompted"].boolean());
    auto q = l.next("NAVQ ");
    ASSERT_TRUE(q);
    const std::string id = question_id(*q, 5);
    EXPECT_EQ(*q, "NAVQ " + id + " main\t" + r.uri + "\t");  // the empty frame field
    if (r.answer) l.send("NAVR " + id + " " + r.answer);
  }
  EXPECT_EQ(recorder.wait_for_any(), "mailto:someone@example.test?subject=Hi\n");
  Sleep(1000);  // the silent question has long timed out
  EXPECT_EQ(recorder.seen(), "mailto:someone@example.test?subject=Hi\n");

  // Secondary windows ask with their own id.
  l.send("WINOPEN w1\t" + utf8_of(l.page));
  HWND w = l.window(L"w1");
  ASSERT_TRUE(w);
  l.call("{\"op\":\"externalScheme\"," + l.webview_field(w) + ",\"url\":\"mailto:w1@example.test\"}");
  auto q = l.next("NAVQ ");
  ASSERT_TRUE(q);
  EXPECT_EQ(*q, "NAVQ " + question_id(*q, 5) + " w1\tmailto:w1@example.test\t");
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
