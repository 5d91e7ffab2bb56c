// The navigation policy against a fake clock: questions, their answers and time-outs,
// the held and deferred navigation, the launcher's own navigation and its watchdog.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "webviews/navigation/nav_policy.h"

namespace vorlix::webviews::navigation {
namespace {

// The clock is a plain number passed into the calls, so time-outs are tested without waiting. The
// lambda keeps the address of this fixture and reads the set at each call, so a fixture must not
// be copied or moved. The set is declared before the policy and therefore exists when the policy
// is built.
struct fixture {
  std::set<std::string> with_webview{"main", "w1", "w2"};
  policy p{[this](const std::string& w) { return with_webview.count(w) != 0; }};
  std::uint64_t now = 1000;

  // Keeps the sent texts in order and drops every other action, so a check on lines alone says
  // nothing about timers or navigations.
  static std::vector<std::string> lines(const actions& a) {
    std::vector<std::string> out;
    for (const auto& x : a)
      if (x.kind == action::send) out.push_back(x.text);
    return out;
  }
  // Gives the first match only. The pointer leads into the list passed in, so a temporary list may
  // be used only within the same expression.
  static const action* find(const actions& a, action::kind_t kind) {
    for (const auto& x : a)
      if (x.kind == kind) return &x;
    return nullptr;
  }
  // Timers are told apart by their length: 400 ms for a question, 2000 ms for a deferred
  // navigation, 1000 ms for the watchdog. Zero means that no such timer was started.
  static timer_token started(const actions& a, unsigned ms) {
    for (const auto& x : a)
      if (x.kind == action::start_timer && x.ms == ms) return x.timer;
    return 0;
  }
};

// Escapes nothing, so it suits only names and URLs without quotes or backslashes.
std::string nav(const char* w, const char* kind, const char* url) {
  return std::string("NAV {\"window\":\"") + w + "\",\"kind\":\"" + kind + "\",\"url\":\"" + url + "\"}";
}

// Passing without a question and being reported are separate: data: and blob: URLs start freely
// but send no NAV line. An https URL also passes when it comes from back or forward.
TEST(NavigationPolicy, NonWebAndHistoryNavigationsStartWithoutAQuestion) {
  fixture f;
  struct row { const char* url; nav_kind kind; bool reported; };
  for (row r : {row{"file:///C:/app/index.html", nav_kind::new_document, true},
                row{"about:blank", nav_kind::new_document, true},
                row{"https://example.com/back", nav_kind::back_or_forward, true},
                row{"data:text/html,hi", nav_kind::new_document, false},
                row{"blob:https://x/1", nav_kind::new_document, false}}) {
    auto r2 = f.p.starting("w1", r.url, r.kind, 1, f.now);
    EXPECT_FALSE(r2.cancel) << r.url;
    EXPECT_EQ(fixture::lines(r2.out), r.reported ? std::vector<std::string>{nav("w1", "start", r.url)}
                                                 : std::vector<std::string>{})
        << r.url;
  }
  EXPECT_EQ(f.p.open_questions(), 0u);
  EXPECT_EQ(f.p.live_timers(), 0u);
}

// Rules the backend declared answer at once: no question, no timer.
TEST(NavigationPolicy, ASettledAnswerAsksNothing) {
  struct row {
    const char* url;
    nav_kind kind;
    decision settled;
    bool cancel;
    bool reported;
  };
  const row rows[] = {
      {"https://app.example/", nav_kind::new_document, decision::allow, false, true},
      {"https://app.example/", nav_kind::reload, decision::allow, false, true},
      {"https://evil.example/", nav_kind::new_document, decision::deny, true, false},
      {"https://evil.example/", nav_kind::reload, decision::deny, true, false},
      // What is never asked stays as it was.
      {"https://evil.example/", nav_kind::back_or_forward, decision::deny, false, true},
      {"file:///C:/app/index.html", nav_kind::new_document, decision::deny, false, true},
  };
  for (const row& r : rows) {
    fixture f;
    auto out = f.p.starting("w1", r.url, r.kind, 1, f.now, r.settled);
    EXPECT_EQ(out.cancel, r.cancel) << r.url;
    EXPECT_EQ(fixture::lines(out.out), r.reported ? std::vector<std::string>{nav("w1", "start", r.url)}
                                                  : std::vector<std::string>{})
        << r.url;
    EXPECT_EQ(f.p.open_questions(), 0u) << r.url;
    EXPECT_EQ(f.p.live_timers(), 0u) << r.url;
  }
}

// Follows one navigation through its whole life: asked and cancelled as attempt 7, allowed,
// navigated by the launcher as attempt 8, then started, committed and finished.
TEST(NavigationPolicy, AllowedNavigationIsCarriedOutAfterItsCancelledAttemptEnds) {
  fixture f;
  auto s = f.p.starting("w1", "https://example.com/", nav_kind::new_document, 7, f.now);
  ASSERT_TRUE(s.cancel);
  EXPECT_EQ(fixture::lines(s.out), std::vector<std::string>{"NAVQ n1 w1\thttps://example.com/\tmain"});
  timer_token question_timer = fixture::started(s.out, 400);
  ASSERT_NE(question_timer, 0u);

  // The cancelled attempt ends first (operation canceled: no event), then the answer.
  EXPECT_TRUE(f.p.completed("w1", 7, false, 14, "", f.now).empty());
  // 120 ms is still within the 400 ms of the question, so the answer finds it open and has to kill
  // its timer.
  f.now += 120;
  auto a = f.p.answer("n1", decision::allow, f.now);
  // The order is part of the check. The question's timer goes first, so it cannot allow the same
  // navigation a second time, then the watchdog starts, and the navigation comes last.
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0], (action{action::kill_timer, {}, {}, question_timer, 0}));
  EXPECT_EQ(a[1].kind, action::start_timer);
  EXPECT_EQ(a[1].ms, 1000u);
  EXPECT_EQ(a[2], (action{action::navigate, "w1", "https://example.com/"}));

  // The launcher's own navigation passes once, and reports as it goes.
  f.now += 30;
  // The attempt number is new, so the approval is recognised by window and URL and not by the
  // number.
  auto own = f.p.starting("w1", "https://example.com/", nav_kind::new_document, 8, f.now);
  EXPECT_FALSE(own.cancel);
  EXPECT_EQ(fixture::lines(own.out), std::vector<std::string>{nav("w1", "start", "https://example.com/")});
  EXPECT_EQ(fixture::lines(f.p.content_loading("w1", "https://example.com/")),
            std::vector<std::string>{nav("w1", "commit", "https://example.com/")});
  EXPECT_EQ(fixture::lines(f.p.completed("w1", 8, true, 0, "https://example.com/", f.now)),
            std::vector<std::string>{nav("w1", "finish", "https://example.com/")});
  // The watchdog sees that the navigation started and does nothing more.
  EXPECT_TRUE(f.p.timer_fired(a[1].timer, f.now + 1000).empty());
  // The question's timer was killed and the watchdog has fired, and a fired timer no longer counts
  // as live.
  EXPECT_EQ(f.p.live_timers(), 0u);
  // The approval was used up: the same URL asks again.
  EXPECT_TRUE(f.p.starting("w1", "https://example.com/", nav_kind::new_document, 9, f.now).cancel);
}

// Each start takes the next question id, so the three parts answer n1, n2 and n3 in turn.
TEST(NavigationPolicy, DenyExternalAndSilence) {
  fixture f;
  f.p.starting("w1", "https://a.test/", nav_kind::new_document, 1, f.now);
  f.p.completed("w1", 1, false, 14, "", f.now);
  // Deny navigates nowhere, but the page the window has is the one it keeps: scripts
  // waiting for a page may run in it.
  auto deny = f.p.answer("n1", decision::deny, f.now);
  ASSERT_EQ(deny.size(), 2u);
  EXPECT_EQ(deny[0].kind, action::kill_timer);
  EXPECT_EQ(deny[1], (action{action::page_settled, "w1", {}}));

  f.p.starting("w1", "https://b.test/", nav_kind::new_document, 2, f.now);
  // Attempt 2 has not been completed at this point, yet the URL is opened outside and the page
  // settled at once: this answer does not wait for the cancelled attempt.
  auto ext = f.p.answer("n2", decision::external, f.now);
  ASSERT_NE(fixture::find(ext, action::open_external), nullptr);
  EXPECT_EQ(fixture::find(ext, action::open_external)->text, "https://b.test/");
  EXPECT_EQ(fixture::find(ext, action::navigate), nullptr);
  ASSERT_NE(fixture::find(ext, action::page_settled), nullptr);
  EXPECT_EQ(fixture::find(ext, action::page_settled)->window, "w1");

  // Silence for 400 ms allows; an answer after that does nothing.
  auto s = f.p.starting("w1", "https://c.test/", nav_kind::new_document, 3, f.now);
  // Ending the attempt first lets the time-out navigate directly. With the attempt still held, the
  // allowed navigation would be deferred.
  f.p.completed("w1", 3, false, 14, "", f.now);
  auto timeout = f.p.timer_fired(fixture::started(s.out, 400), f.now + 400);
  ASSERT_NE(fixture::find(timeout, action::navigate), nullptr);
  EXPECT_EQ(fixture::find(timeout, action::navigate)->text, "https://c.test/");
  EXPECT_EQ(fixture::find(timeout, action::page_settled), nullptr);  // its page is on the way
  EXPECT_TRUE(f.p.answer("n3", decision::deny, f.now + 500).empty());
  // An id that was never given out is ignored in the same way as one already closed.
  EXPECT_TRUE(f.p.answer("n99", decision::allow, f.now).empty());
}

TEST(NavigationPolicy, AnswerBeforeTheCancelledAttemptEndsWaitsForItOrTwoSeconds) {
  fixture f;
  f.p.starting("w1", "https://a.test/", nav_kind::new_document, 5, f.now);
  // Attempt 5 was cancelled but has not reported its end, so the allowed navigation is put off and
  // a 2000 ms timer is started in its place.
  auto a = f.p.answer("n1", decision::allow, f.now);
  timer_token deferred = fixture::started(a, 2000);
  ASSERT_NE(deferred, 0u);
  EXPECT_EQ(fixture::find(a, action::navigate), nullptr);
  // The cancelled attempt ends: the deferred navigation goes now and its timer goes.
  auto done = f.p.completed("w1", 5, false, 14, "", f.now + 50);
  EXPECT_NE(fixture::find(done, action::navigate), nullptr);
  // The timer must go with the navigation it guarded, or it would release the same navigation
  // again later.
  EXPECT_EQ(fixture::find(done, action::kill_timer)->timer, deferred);

  // When the cancelled attempt never reports, the 2000 ms timer releases it.
  f.p.starting("w2", "https://b.test/", nav_kind::new_document, 1, f.now);
  auto b = f.p.answer("n2", decision::allow, f.now);
  auto expired = f.p.timer_fired(fixture::started(b, 2000), f.now + 2000);
  ASSERT_NE(fixture::find(expired, action::navigate), nullptr);
  EXPECT_EQ(fixture::find(expired, action::navigate)->window, "w2");
  // A later completion of the old attempt does not navigate again.
  EXPECT_EQ(fixture::find(f.p.completed("w2", 1, false, 14, "", f.now), action::navigate), nullptr);
}

// A newer start in the window outranks a navigation that was allowed but not yet carried out. The
// file URL needs no question, but it still removes the deferred one, which would otherwise replace
// the newer page.
TEST(NavigationPolicy, AStartInTheMeantimeDropsTheDeferredNavigation) {
  fixture f;
  f.p.starting("w1", "https://a.test/", nav_kind::new_document, 1, f.now);
  auto a = f.p.answer("n1", decision::allow, f.now);
  timer_token deferred = fixture::started(a, 2000);
  auto other = f.p.starting("w1", "file:///x.html", nav_kind::new_document, 2, f.now);
  EXPECT_EQ(fixture::find(other.out, action::kill_timer)->timer, deferred);
  // Even if the killed timer fires after all, its token is no longer known and nothing happens.
  EXPECT_TRUE(f.p.timer_fired(deferred, f.now + 2000).empty());
}

// The runtime reports a replaced navigation after the newer one's NavigationStarting:
// Starting(new), then Completed(old) with FALSE. The late end of the old one must neither
// report a failure nor release or revive anything of the new one.
TEST(NavigationPolicy, AReplacedNavigationEndsAfterTheNextOneStarted) {
  fixture f;
  // Held path: the launcher's own navigation (3) is replaced by a page's https link (4).
  f.p.starting("w1", "https://a.test/", nav_kind::new_document, 1, f.now);
  f.p.completed("w1", 1, false, 14, "", f.now);
  f.p.answer("n1", decision::allow, f.now);
  EXPECT_FALSE(f.p.starting("w1", "https://a.test/", nav_kind::new_document, 3, f.now).cancel);
  auto link = f.p.starting("w1", "https://b.test/", nav_kind::new_document, 4, f.now);
  EXPECT_TRUE(link.cancel);
  for (int status : {14, 9}) EXPECT_TRUE(f.p.completed("w1", 3, false, status, "", f.now).empty()) << status;
  // Deferred path: answered before the cancelled attempt (4) ended, carried out when it does.
  auto allow = f.p.answer("n2", decision::allow, f.now);
  EXPECT_EQ(fixture::find(allow, action::navigate), nullptr);
  auto ended = f.p.completed("w1", 4, false, 14, "", f.now);
  ASSERT_NE(fixture::find(ended, action::navigate), nullptr);
  EXPECT_EQ(fixture::find(ended, action::navigate)->text, "https://b.test/");

  // A deferred navigation dropped by a newer start stays dropped when its cancelled
  // attempt reports only after that start.
  f.p.starting("w2", "https://c.test/", nav_kind::new_document, 1, f.now);
  timer_token deferred = fixture::started(f.p.answer("n3", decision::allow, f.now), 2000);
  ASSERT_NE(deferred, 0u);
  f.p.starting("w2", "file:///C:/app/page.html", nav_kind::new_document, 2, f.now);
  EXPECT_TRUE(f.p.completed("w2", 1, false, 14, "", f.now).empty());
  EXPECT_TRUE(f.p.timer_fired(deferred, f.now + 2000).empty());
}

// The limit is inclusive. The answer comes at 1000, so a start at 11000 still passes and one at
// 11001 is cancelled and asked again. Each delay has a fixture of its own because an approval is
// used up by the first start that matches it.
TEST(NavigationPolicy, ApprovalHoldsForTenSecondsExactly) {
  for (auto [delay, passes] : {std::pair<std::uint64_t, bool>{10000, true}, {10001, false}}) {
    fixture f;
    f.p.starting("w1", "https://a.test/", nav_kind::new_document, 1, f.now);
    f.p.completed("w1", 1, false, 14, "", f.now);
    f.p.answer("n1", decision::allow, f.now);
    EXPECT_EQ(f.p.starting("w1", "https://a.test/", nav_kind::new_document, 2, f.now + delay).cancel, !passes)
        << delay;
  }
}

// No start is ever reported after the answer, so the watchdog keeps finding that nothing happened.
// One navigation from the answer and three from the watchdog make the four expected below.
TEST(NavigationPolicy, WatchdogRetriesThreeTimesThenGivesUp) {
  fixture f;
  f.p.starting("w1", "https://a.test/", nav_kind::new_document, 1, f.now);
  f.p.completed("w1", 1, false, 14, "", f.now);
  actions a = f.p.answer("n1", decision::allow, f.now);
  int navigations = fixture::find(a, action::navigate) ? 1 : 0;
  // Six rounds are more than the policy should need, so a watchdog without a limit would show up
  // as a wrong count and not as an endless loop.
  for (int i = 0; i < 6; ++i) {
    // The token is taken from the latest list, because a retry brings its own watchdog. A list
    // without a 1000 ms timer ends the chain.
    timer_token dog = fixture::started(a, 1000);
    if (!dog) break;
    f.now += 1000;
    a = f.p.timer_fired(dog, f.now);
    if (fixture::find(a, action::navigate)) ++navigations;
  }
  EXPECT_EQ(navigations, 4);
  EXPECT_EQ(f.p.live_timers(), 0u);
}

// The kind of the cancelled attempt is remembered with its question, so the allowed action is a
// reload of the window and not a navigation to the URL. Status 9 ends the held attempt just as 14
// does, otherwise the reload would be deferred.
TEST(NavigationPolicy, ReloadIsAskedAndCarriedOutAsAReload) {
  fixture f;
  auto s = f.p.starting("main", "https://a.test/", nav_kind::reload, 3, f.now);
  ASSERT_TRUE(s.cancel);
  f.p.completed("", 3, false, 9, "", f.now);  // "" is the main window too
  auto a = f.p.answer("n1", decision::allow, f.now);
  EXPECT_EQ(fixture::find(a, action::navigate), nullptr);
  ASSERT_NE(fixture::find(a, action::reload), nullptr);
  EXPECT_EQ(fixture::find(a, action::reload)->window, "main");
}

// One counter numbers all questions, so an id alone is enough to find the right one when an answer
// arrives. The last field also tells the two sorts apart: "main" for a page navigation, empty for
// a scheme question.
TEST(NavigationPolicy, QuestionIdsAreSharedAcrossWindowsAndSchemeQuestions) {
  fixture f;
  EXPECT_EQ(fixture::lines(f.p.starting("w1", "http://a/", nav_kind::new_document, 1, f.now).out)[0],
            "NAVQ n1 w1\thttp://a/\tmain");
  EXPECT_EQ(fixture::lines(f.p.ask_external_scheme("w2", "mailto:x@y"))[0], "NAVQ n2 w2\tmailto:x@y\t");
  EXPECT_EQ(fixture::lines(f.p.starting("w2", "https://b/", nav_kind::new_document, 1, f.now).out)[0],
            "NAVQ n3 w2\thttps://b/\tmain");
  // A scheme question opens only on "external".
  EXPECT_EQ(fixture::find(f.p.answer("n2", decision::allow, f.now), action::navigate), nullptr);
  // The allow above closed n2, so a second question is needed to try "external". It is the fourth
  // one asked and therefore n4.
  auto again = f.p.ask_external_scheme("w2", "mailto:x@y");
  auto scheme = f.p.answer("n4", decision::external, f.now);
  EXPECT_EQ(fixture::find(scheme, action::open_external)->text, "mailto:x@y");
  EXPECT_EQ(fixture::find(scheme, action::page_settled), nullptr);  // a scheme launch leaves the page alone
}

TEST(NavigationPolicy, FailuresReportTheAttemptsUrlExceptCancellations) {
  fixture f;
  f.p.starting("w1", "https://nowhere.invalid/", nav_kind::new_document, 1, f.now);
  f.p.completed("w1", 1, false, 14, "", f.now);
  f.p.answer("n1", decision::allow, f.now);
  // This start uses up the approval and goes through, so attempt 2 is a real navigation that can
  // fail.
  f.p.starting("w1", "https://nowhere.invalid/", nav_kind::new_document, 2, f.now);
  EXPECT_EQ(fixture::lines(f.p.completed("w1", 2, false, 13, "about:blank", f.now)),
            std::vector<std::string>{"NAV {\"window\":\"w1\",\"kind\":\"fail\",\"url\":\"https://nowhere.invalid/\","
                                     "\"error\":\"host name not resolved\"}"});
  // A failure settles the page as well as reporting it, so scripts waiting for a page are not left
  // hanging.
  EXPECT_NE(fixture::find(f.p.completed("w1", 2, false, 13, "about:blank", f.now), action::page_settled), nullptr);
  // A cancellation gives no action at all, not even a settled page.
  EXPECT_TRUE(f.p.completed("w1", 2, false, 9, "", f.now).empty());
  // A window with no current URL reports an empty one.
  EXPECT_EQ(fixture::lines(f.p.completed("w2", 4, false, 15, "", f.now)),
            std::vector<std::string>{"NAV {\"window\":\"w2\",\"kind\":\"fail\",\"url\":\"\",\"error\":\"web error 15\"}"});
  // The completion for w2 was reported without a start before it, and it must not create an entry
  // for the window.
  EXPECT_FALSE(f.p.knows_window("w2"));
  EXPECT_EQ(fixture::lines(f.p.process_failed("w1", "https://x/")),
            std::vector<std::string>{nav("w1", "crash", "https://x/")});
}

TEST(NavigationPolicy, AFailureIsReportedOncePerEpisode) {
  fixture f;
  const std::vector<std::string> crash{nav("w1", "crash", "https://x/")};
  const std::vector<std::string> none;
  // Repeated reports of one episode (an unresponsive renderer is raised every few seconds).
  EXPECT_EQ(fixture::lines(f.p.process_failed("w1", "https://x/")), crash);
  EXPECT_EQ(fixture::lines(f.p.process_failed("w1", "https://x/")), none);
  EXPECT_EQ(fixture::lines(f.p.process_failed("", "https://x/")), std::vector<std::string>{nav("main", "crash", "https://x/")});
  EXPECT_EQ(fixture::lines(f.p.process_failed("main", "https://x/")), none);  // "" is the main window
  // Another window has episodes of its own.
  EXPECT_EQ(fixture::lines(f.p.process_failed("w2", "https://x/")), std::vector<std::string>{nav("w2", "crash", "https://x/")});
  // The window's next completion, success or not, ends the episode; a start does not.
  f.p.starting("w1", "file:///C:/a.html", nav_kind::new_document, 5, f.now);
  EXPECT_EQ(fixture::lines(f.p.process_failed("w1", "https://x/")), none);
  f.p.completed("w1", 5, false, 14, "", f.now);
  EXPECT_EQ(fixture::lines(f.p.process_failed("w1", "https://x/")), crash);
  // A window closed and opened again under its id starts afresh.
  f.p.forget_window("w2");
  EXPECT_EQ(fixture::lines(f.p.process_failed("w2", "https://x/")), std::vector<std::string>{nav("w2", "crash", "https://x/")});
}

// "gone" is not in the fixture's set. The allowed answer must drop the navigation and leave no
// watchdog behind, since that would retry for a window that cannot navigate.
TEST(NavigationPolicy, AWindowWithoutAWebViewIsNotNavigated) {
  fixture f;
  f.p.starting("gone", "https://a/", nav_kind::new_document, 1, f.now);
  f.p.completed("gone", 1, false, 14, "", f.now);
  auto a = f.p.answer("n1", decision::allow, f.now);
  EXPECT_EQ(fixture::find(a, action::navigate), nullptr);
  EXPECT_EQ(f.p.live_timers(), 0u);
}

// The three starts open n1 and n3 for w1 and n2 for w2. Allowing n3 swaps its question timer for
// the 2000 ms one, as attempt 2 is still held. Allowing n1 swaps its timer for a watchdog, as the
// newer attempt has taken the held place. With the question of w2 that makes three live timers,
// two of them belonging to w1.
TEST(NavigationPolicy, ForgettingAWindowDropsItsQuestionsAndEveryTimer) {
  fixture f;
  // One question pending, one deferred navigation, one watchdog: all under w1.
  f.p.starting("w1", "https://a/", nav_kind::new_document, 1, f.now);
  f.p.starting("w2", "https://keep/", nav_kind::new_document, 1, f.now);
  auto s = f.p.starting("w1", "https://b/", nav_kind::new_document, 2, f.now);
  f.p.answer("n3", decision::allow, f.now);  // deferred: held is 2
  f.p.answer("n1", decision::allow, f.now);  // not held: carried out, watchdog
  ASSERT_EQ(f.p.live_timers(), 3u);

  auto gone = f.p.forget_window("w1");
  int kills = 0;
  // The comparison adds one for each kill and zero for other actions.
  for (const auto& x : gone) kills += x.kind == action::kill_timer;
  EXPECT_EQ(kills, 2);
  EXPECT_EQ(f.p.live_timers(), 1u);  // w2's question
  EXPECT_FALSE(f.p.knows_window("w1"));
  // A late answer or the old timer for it does nothing, also under a reopened window.
  EXPECT_TRUE(f.p.timer_fired(fixture::started(s.out, 400), f.now + 400).empty());
  auto reopened = f.p.starting("w1", "https://c/", nav_kind::new_document, 1, f.now);
  EXPECT_TRUE(reopened.cancel);
  EXPECT_TRUE(f.p.answer("n1", decision::allow, f.now).empty());
  // Forgetting a window does not reset the counter. The new question is n4, so a late answer to n1
  // cannot hit it.
  EXPECT_EQ(fixture::lines(reopened.out)[0], "NAVQ n4 w1\thttps://c/\tmain");
}

}  // namespace
}  // namespace vorlix::webviews::navigation
