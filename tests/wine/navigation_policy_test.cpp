// The navigation policy end to end (headless launcher, stand-in runtime): questions and
// answers, the time-outs, the held and deferred navigation, the load watchdog, the
// NAV events and RELOAD.
#include <gtest/gtest.h>

#include <string>

#include "polling.h"
#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

std::string question_id(const std::string& navq) { return navq.substr(5, navq.find(' ', 5) - 5); }

// Milliseconds between two performance-counter readings; the counter is one for every
// process, so the stand-in's start stamps and this process's readings compare.
double ms_between(long long from_qpc, long long to_qpc) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(to_qpc - from_qpc) * 1000.0 / static_cast<double>(f.QuadPart);
}
long long qpc_now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}
long long started_qpc(const value& s, std::size_t navigation) {
  return s["navigations"][navigation]["startedQpc"].integer();
}

bool any_starts_with(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

// A window on the file page, loaded, its NAV lines read.
struct loaded_window {
  secondary_launcher& l;
  std::string id;
  HWND hwnd = nullptr;
  std::string webview;

  loaded_window(secondary_launcher& launcher, std::string window_id) : l(launcher), id(std::move(window_id)) {
    l.send("WINOPEN " + id + "\t" + utf8_of(l.page));
    hwnd = l.window(peer::to_utf16(id));
    EXPECT_TRUE(hwnd);
    EXPECT_EQ(l.next("NAV {\"window\":" + json_text(id) + ",\"kind\":\"finish\""),
              nav_line(id, "finish", l.page_url));
    webview = l.webview_field(hwnd);
  }
  value navigate(const std::string& url, const char* kind = "new") {
    return l.call("{\"op\":\"navigate\"," + webview + ",\"url\":" + json_text(url) + ",\"kind\":\"" + kind + "\"}");
  }
  void outcomes(const std::string& list) {
    ASSERT_TRUE(l.call("{\"op\":\"navigationOutcomes\"," + webview + ",\"outcomes\":\"" + list + "\"}")["ok"].boolean());
  }
  value state() { return l.state_of(hwnd); }
  std::size_t navigations() { return state()["navigations"].size(); }
};

TEST(Navigation, AnHttpsLinkIsAskedAndAllowedThenReportsStartCommitFinish) {
  secondary_launcher l;
  loaded_window w(l, "w1");
  w.navigate("https://example.test/a");
  auto q = l.next("NAVQ ");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->substr(q->find(' ', 5) + 1), "w1\thttps://example.test/a\tmain");
  l.send("NAVR " + question_id(*q) + " yes please");  // any other word allows
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "start", "https://example.test/a"));
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "commit", "https://example.test/a"));
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "finish", "https://example.test/a"));
  value s = w.state();
  ASSERT_EQ(s["navigations"].size(), 3u);
  EXPECT_TRUE(s["navigations"][1]["cancelled"].boolean());
  EXPECT_FALSE(s["navigations"][2]["user"].boolean());  // the launcher's own
  EXPECT_EQ(s["url"].str(), "https://example.test/a");
  // The load watchdog (its timer) sees the navigation started and ends without a retry.
  EXPECT_TRUE(holds_within([&] { return l.live_timers() == 0; })) << l.live_timers();
  EXPECT_EQ(w.navigations(), 3u);
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, DenyLeavesThePageWhereItWasAndSendsNothingElse) {
  secondary_launcher l;
  loaded_window w(l, "w1");
  w.navigate("https://example.test/denied");
  auto q = l.next("NAVQ ");
  ASSERT_TRUE(q);
  l.send("NAVR " + question_id(*q) + " deny");
  Sleep(1500);  // past the question's and the watchdog's time
  auto lines = l.lines_until_barrier();
  EXPECT_FALSE(any_starts_with(lines, "NAV")) << lines.front();  // window state reports may come
  value s = w.state();
  EXPECT_EQ(s["url"].str(), l.page_url);
  EXPECT_EQ(s["navigations"].size(), 2u);
  EXPECT_EQ(l.live_timers(), 0);
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, SilenceForFourHundredMillisecondsLetsTheNavigationGoOn) {
  secondary_launcher l;
  loaded_window w(l, "w1");
  w.navigate("http://example.test/quiet");
  auto q = l.next("NAVQ ");
  ASSERT_TRUE(q);
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "start", "http://example.test/quiet"));
  // Answered too late: nothing more happens.
  l.send("NAVR " + question_id(*q) + " deny");
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "commit", "http://example.test/quiet"));
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "finish", "http://example.test/quiet"));
  EXPECT_EQ(w.state()["url"].str(), "http://example.test/quiet");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, AReloadIsAskedAndThenReloadedNotNavigated) {
  secondary_launcher l;
  loaded_window w(l, "w1");
  w.navigate("https://example.test/r");
  l.send("NAVR " + question_id(*l.next("NAVQ ")) + " allow");
  l.next("NAV {\"window\":\"w1\",\"kind\":\"finish\"");
  const std::size_t before = w.navigations();
  w.navigate("https://example.test/r", "reload");
  auto q = l.next("NAVQ ");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->substr(q->find(' ', 5) + 1), "w1\thttps://example.test/r\tmain");
  l.send("NAVR " + question_id(*q) + " allow");
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "start", "https://example.test/r"));
  value s = l.state_when(w.hwnd, [&](const value& v) { return finished(v, before + 2); });
  const value& own = s["navigations"][before + 1];
  EXPECT_EQ(own["kind"].str(), "reload") << s["navigations"].dump();
  EXPECT_FALSE(own["user"].boolean());
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, BackAndForwardAreNotAskedAndDataUrlsAreNotReported) {
  secondary_launcher l;
  loaded_window w(l, "w1");
  w.navigate("https://example.test/history", "backOrForward");
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "start", "https://example.test/history"));
  l.next("NAV {\"window\":\"w1\",\"kind\":\"finish\"");
  w.navigate("data:text/html,<p>hi</p>");
  l.state_when(w.hwnd, [](const value& v) { return finished(v, 3); });
  auto lines = l.lines_until_barrier();
  EXPECT_FALSE(any_starts_with(lines, "NAV")) << lines.front();
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, HostNameNotResolvedIsReportedWithTheAttemptsUrl) {
  secondary_launcher l;
  loaded_window w(l, "w1");
  w.outcomes("ok,fail:13");  // the user's attempt is cancelled; the launcher's own fails
  w.navigate("https://nowhere.invalid/");
  l.send("NAVR " + question_id(*l.next("NAVQ ")) + " allow");
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "start", "https://nowhere.invalid/"));
  EXPECT_EQ(l.next("NAV "), "NAV {\"window\":\"w1\",\"kind\":\"fail\",\"url\":\"https://nowhere.invalid/\","
                            "\"error\":\"host name not resolved\"}");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, QuestionsOfTwoWindowsGetDifferentIds) {
  secondary_launcher l;
  loaded_window a(l, "a");
  loaded_window b(l, "b");
  a.navigate("https://example.test/1");
  auto qa = l.next("NAVQ ");
  b.navigate("https://example.test/2");
  auto qb = l.next("NAVQ ");
  ASSERT_TRUE(qa && qb);
  EXPECT_NE(question_id(*qa), question_id(*qb));
  EXPECT_EQ(qa->substr(qa->find(' ', 5) + 1, 2), "a\t");
  EXPECT_EQ(qb->substr(qb->find(' ', 5) + 1, 2), "b\t");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, AWindowClosedWithItsQuestionOpenLeavesNoTimerAndALateAnswerDoesNothing) {
  secondary_launcher l;
  loaded_window w(l, "w1");
  w.navigate("https://example.test/pending");
  auto q = l.next("NAVQ ");
  ASSERT_TRUE(q);
  l.send("WINCLOSE w1");
  l.next("WINCLOSED ");
  EXPECT_EQ(l.live_timers(), 0);
  // Reopened under the same id: the old answer must not navigate the new window.
  loaded_window again(l, "w1");
  l.send("NAVR " + question_id(*q) + " allow");
  Sleep(600);
  auto lines = l.lines_until_barrier();
  EXPECT_FALSE(any_starts_with(lines, "NAV")) << lines.front();
  EXPECT_EQ(again.state()["url"].str(), l.page_url);
  EXPECT_EQ(again.navigations(), 1u);
  EXPECT_EQ(l.live_timers(), 0);
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, AnAnswerBeforeTheCancelledAttemptEndsWaitsForIt) {
  secondary_launcher l;
  loaded_window w(l, "w1");
  w.outcomes("lateCancel:1500");
  w.navigate("https://example.test/held");
  l.send("NAVR " + question_id(*l.next("NAVQ ")) + " allow");
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "start", "https://example.test/held"));
  value s = l.state_when(w.hwnd, [](const value& v) { return finished(v, 3); });
  EXPECT_TRUE(s["navigations"][1]["cancelled"].boolean());
  EXPECT_EQ(s["url"].str(), "https://example.test/held");
  // It waited for the cancelled attempt to end, 1.5 s after that began. Timed by the
  // stand-in's start stamps, which a slow test process cannot stretch (a few ms of slack
  // for timer rounding).
  EXPECT_GE(ms_between(started_qpc(s, 1), started_qpc(s, 2)), 1450.0) << s["navigations"].dump();
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, ACancelledAttemptThatNeverEndsIsGivenTwoSeconds) {
  secondary_launcher l;
  loaded_window w(l, "w1");
  w.outcomes("silentCancel");
  w.navigate("https://example.test/stuck");
  const std::string id = question_id(*l.next("NAVQ "));
  const long long answered = qpc_now();  // the launcher reads the answer after this
  l.send("NAVR " + id + " allow");
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "start", "https://example.test/stuck"));
  value s = w.state();
  EXPECT_EQ(s["navigations"][2]["url"].str(), "https://example.test/stuck");
  // Not before the two seconds from the answer were up (a few ms of slack for rounding).
  EXPECT_GE(ms_between(answered, started_qpc(s, 2)), 1950.0) << s["navigations"].dump();
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, AnAllowedNavigationTheRuntimeIgnoresIsIssuedFourTimes) {
  secondary_launcher l;
  loaded_window w(l, "w1");
  w.outcomes("ok,drop*9");
  w.navigate("https://example.test/dropped");
  l.send("NAVR " + question_id(*l.next("NAVQ ")) + " allow");
  value s = l.state_when(w.hwnd, [](const value& v) { return v["navigations"].size() >= 6; }, 20000);
  EXPECT_EQ(s["navigations"].size(), 6u);  // the file page, the asked one, four attempts
  // The last attempt's watchdog (its timer) runs out without issuing a fifth.
  EXPECT_TRUE(holds_within([&] { return l.live_timers() == 0; })) << l.live_timers();
  s = w.state();
  EXPECT_EQ(s["navigations"].size(), 6u);
  for (std::size_t i = 2; i < s["navigations"].size(); ++i) {
    EXPECT_EQ(s["navigations"][i]["url"].str(), "https://example.test/dropped");
    EXPECT_TRUE(s["navigations"][i]["dropped"].boolean());
  }
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, ACrashedRendererIsReported) {
  secondary_launcher l;
  loaded_window w(l, "w1");
  ASSERT_TRUE(l.call("{\"op\":\"processFailed\"," + w.webview + ",\"kind\":\"renderExited\"}")["ok"].boolean());
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "crash", l.page_url));
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, AnUnresponsiveRendererIsReportedOncePerEpisode) {
  secondary_launcher l;
  loaded_window w(l, "w1");
  // The runtime raises it again every few seconds (here every 100 ms) while the page hangs.
  ASSERT_TRUE(l.call("{\"op\":\"processFailed\"," + w.webview + R"(,"kind":"renderUnresponsive","everyMs":100})")["ok"].boolean());
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "crash", l.page_url));
  l.state_when(w.hwnd, [](const value& v) {
    int n = 0;
    for (std::size_t i = 0; i < v["events"].size(); ++i) n += v["events"][i].str() == "ProcessFailed";
    return n >= 4;
  });
  auto lines = l.lines_until_barrier();
  EXPECT_FALSE(any_starts_with(lines, "NAV")) << lines.front();
  // The next completion ends the episode: a new failure is news again.
  w.navigate(l.page_url);
  EXPECT_EQ(l.next("NAV {\"window\":\"w1\",\"kind\":\"finish\""), nav_line("w1", "finish", l.page_url));
  ASSERT_TRUE(l.call("{\"op\":\"processFailed\"," + w.webview + ",\"kind\":\"renderExited\"}")["ok"].boolean());
  EXPECT_EQ(l.next("NAV "), nav_line("w1", "crash", l.page_url));
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, ReloadInHeadlessModeReloadsEverySecondaryWindow) {
  secondary_launcher l;
  loaded_window a(l, "a");
  loaded_window b(l, "b");
  l.send("RELOAD");
  for (loaded_window* w : {&a, &b}) {
    value s = l.state_when(w->hwnd, [](const value& v) { return finished(v, 2); });
    ASSERT_EQ(s["navigations"].size(), 2u) << w->id;
    EXPECT_EQ(s["navigations"][1]["kind"].str(), "reload");
  }
  EXPECT_EQ(l.quit(), 0u);
}

TEST(Navigation, ReloadWithAMainWindowReloadsItAlone) {
  secondary_launcher l(env_list{}, false);
  loaded_window w(l, "w1");
  l.send("RELOAD");
  // The main window's page is a file: its reload is not asked, only reported.
  std::vector<std::string> skipped;
  auto start = l.next("NAV {\"window\":\"main\",\"kind\":\"start\"", &skipped);
  ASSERT_TRUE(start);
  l.lines_until_barrier();
  value main = l.call("{\"op\":\"state\",\"webview\":1}");
  EXPECT_EQ(main["navigations"][main["navigations"].size() - 1]["kind"].str(), "reload") << main.dump();
  EXPECT_FALSE(main["settings"]["AreDefaultScriptDialogsEnabled"].boolean());  // the main window's handlers too
  EXPECT_EQ(w.navigations(), 1u);
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
