// New-window requests: the policy, the actions answers pick, popup ids and sizes, and the
// POPUPQ/POPUPR questions with their time-out.
#include <gtest/gtest.h>

#include <set>

#include "webviews/popups/popup_policy.h"
#include "webviews/popups/popup_questions.h"

namespace vorlix::webviews::popups {
namespace {

// The text is compared as it stands, with no trimming or case folding, so "Window" and "window "
// leave windows off. Only empty text is replaced, by "external"; other words pass through as the
// default answer, known or not.
TEST(PopupPolicy, OnlyTheExactWordWindowMakesWindows) {
  struct row {
    const char* text;
    bool windows;
    const char* default_answer;
  };
  const row rows[] = {
      {"", false, "external"},      {"window", true, "window"}, {"Window", false, "Window"},
      {"window ", false, "window "}, {"deny", false, "deny"},    {"external", false, "external"},
      {"anything", false, "anything"},
  };
  for (const auto& r : rows) {
    const popup_policy p = read_policy(r.text);
    EXPECT_EQ(p.windows, r.windows) << r.text;
    EXPECT_EQ(p.default_answer, r.default_answer) << r.text;
  }
}

// "external" and "deny" mean the same with or without a window. Another answer means window when
// one is waiting; without one the default decides, and a default that is neither word ends as
// external. So "window" with default "deny" gives deny, and "anything" with "anything" gives
// external.
TEST(PopupPolicy, ActionsOfAnswers) {
  struct row {
    const char* answer;
    const char* default_answer;
    popup_action without, with;
  };
  using enum popup_action;
  const row rows[] = {
      {"external", "deny", external, external}, {"deny", "external", deny, deny},
      {"window", "deny", deny, window},         {"allow", "external", external, window},
      {"", "anything", external, window},       {"Deny", "deny", deny, window},
      {"anything", "anything", external, window},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(action_without_window(r.answer, r.default_answer), r.without) << r.answer << "/" << r.default_answer;
    EXPECT_EQ(action_for_window(r.answer), r.with) << r.answer;
  }
  EXPECT_TRUE(is_web_url("http://a"));
  EXPECT_TRUE(is_web_url("https://a"));
  for (const char* url : {"about:blank", "data:text/html,x", "file:///C:/x", "javascript:alert(1)", "mailto:a@b",
                          "HTTPS://a", "", "https:/a"})
    EXPECT_FALSE(is_web_url(url)) << url;
}

TEST(PopupIds, CountOnAndSkipIdsInUse) {
  std::set<std::string> registry{"popup2", "popup3", "popup5"};
  auto taken = [&](const std::string& id) { return registry.count(id) != 0; };
  // The counter belongs to the caller and must live on between calls, as each call raises it until
  // the name is free. popup5 can be used below because it was released before the counter got
  // there.
  std::uint64_t counter = 0;
  EXPECT_EQ(next_popup_id(counter, taken), "popup1");
  EXPECT_EQ(next_popup_id(counter, taken), "popup4");  // 2 and 3 belong to WINOPEN windows
  registry.erase("popup5");
  EXPECT_EQ(next_popup_id(counter, taken), "popup5");
  registry.insert("popup1");
  EXPECT_EQ(next_popup_id(counter, taken), "popup6");  // never goes back
}

TEST(PopupSize, ASmallSideGivesTheWholeDefault) {
  struct row {
    bool has_size;
    std::uint32_t w, h;
    logical_size want;
  };
  const row rows[] = {
      {false, 300, 300, {900, 600}}, {true, 100, 100, {900, 600}}, {true, 119, 89, {900, 600}},
      {true, 120, 90, {120, 90}},    {true, 100, 400, {900, 600}}, {true, 500, 50, {900, 600}},
      {true, 119, 400, {900, 600}},  {true, 500, 89, {900, 600}},
      {true, 0, 0, {900, 600}},      {true, 4000000000u, 4000000000u, {2147483647, 2147483647}},
  };
  for (const auto& r : rows) EXPECT_EQ(popup_size(r.has_size, r.w, r.h), r.want) << r.w << "x" << r.h;
}

TEST(PopupLines, QuestionAndOutcome) {
  // The URL goes into the question raw, between tabs, whereas the outcome is JSON: there the quote
  // is escaped and a missing window is null.
  EXPECT_EQ(popupq_line("p1", "-", "main", "https://x/", "external"), "POPUPQ p1 -\tmain\thttps://x/\texternal");
  EXPECT_EQ(popup_line(std::nullopt, "https://x/\"q", "deny"), R"(POPUP {"window":null,"url":"https://x/\"q","action":"deny"})");
  EXPECT_EQ(popup_line("popup1", "about:blank", "window"), R"(POPUP {"window":"popup1","url":"about:blank","action":"window"})");
}

// What a run of steps does, as short words for comparing.
std::vector<std::string> words(const steps& list) {
  std::vector<std::string> out;
  for (const step& s : list) {
    // Each kind reads its own fields of the step; text is a whole output line for send but a URL
    // for open_external.
    switch (s.kind) {
      case step::send: out.push_back(s.text); break;
      case step::start_timer: out.push_back("timer " + std::to_string(s.timer) + " " + std::to_string(s.ms)); break;
      case step::kill_timer: out.push_back("kill " + std::to_string(s.timer)); break;
      case step::show_window: out.push_back("show " + s.window); break;
      case step::close_window: out.push_back("close " + s.window); break;
      case step::open_external: out.push_back("open " + s.text); break;
    }
  }
  return out;
}
using list = std::vector<std::string>;

TEST(PopupQuestions, AnswersAndTimeOutsWithoutAWindow) {
  questions q;
  // Order matters in these comparisons: the timer step comes before the question. Timer n belongs
  // to question pn, which is how timer_fired(1) below settles p1.
  EXPECT_EQ(words(q.ask("-", "main", "https://a/", "external")), (list{"timer 1 400", "POPUPQ p1 -\tmain\thttps://a/\texternal"}));
  EXPECT_EQ(words(q.ask("-", "w2", "data:text/html,x", "external")), (list{"timer 2 400", "POPUPQ p2 -\tw2\tdata:text/html,x\texternal"}));
  EXPECT_EQ(words(q.ask("-", "main", "https://c/", "deny")), (list{"timer 3 400", "POPUPQ p3 -\tmain\thttps://c/\tdeny"}));
  EXPECT_EQ(words(q.ask("-", "main", "https://d/", "whatever")), (list{"timer 4 400", "POPUPQ p4 -\tmain\thttps://d/\twhatever"}));

  // The time-out takes the default; a non-web URL is reported but never handed out.
  EXPECT_EQ(words(q.timer_fired(1)), (list{"open https://a/", R"(POPUP {"window":null,"url":"https://a/","action":"external"})"}));
  EXPECT_EQ(words(q.answer("p2", "external")), (list{"kill 2", R"(POPUP {"window":null,"url":"data:text/html,x","action":"external"})"}));
  // A timer that has fired needs no kill step, unlike the answered questions around it.
  EXPECT_EQ(words(q.timer_fired(3)), (list{R"(POPUP {"window":null,"url":"https://c/","action":"deny"})"}));
  // "window" cannot be had without a window; an unknown default means external.
  EXPECT_EQ(words(q.answer("p4", "window")), (list{"kill 4", "open https://d/", R"(POPUP {"window":null,"url":"https://d/","action":"external"})"}));

  // Settled, unknown and late: nothing.
  EXPECT_TRUE(q.answer("p1", "deny").empty());
  EXPECT_TRUE(q.answer("p9", "deny").empty());
  EXPECT_TRUE(q.answer("", "deny").empty());
  // Timer 2 was killed when p2 was answered, but a timer message already queued can still arrive.
  // It must yield no steps, or p2 would be reported twice.
  EXPECT_TRUE(q.timer_fired(2).empty());
  EXPECT_TRUE(q.timer_fired(77).empty());
  EXPECT_EQ(q.open_questions(), 0u);
  EXPECT_EQ(q.live_timers(), 0u);
}

// Here a window already exists for each question, so settling must either show it or close it, and
// the report names it even when it was closed.
TEST(PopupQuestions, AWaitingWindowIsShownOrClosed) {
  questions q;
  q.ask("popup1", "main", "https://a/", "window");
  q.ask("popup2", "main", "https://b/", "window");
  q.ask("popup3", "popup1", "about:blank", "window");
  q.ask("popup4", "main", "https://d/", "window");
  EXPECT_EQ(words(q.timer_fired(1)), (list{"show popup1", R"(POPUP {"window":"popup1","url":"https://a/","action":"window"})"}));
  EXPECT_EQ(words(q.answer("p2", "deny")), (list{"kill 2", "close popup2", R"(POPUP {"window":"popup2","url":"https://b/","action":"deny"})"}));
  // about:blank is not a web URL, so no open step appears, yet the window still closes and the
  // action is still reported as external.
  EXPECT_EQ(words(q.answer("p3", "external")), (list{"kill 3", "close popup3", R"(POPUP {"window":"popup3","url":"about:blank","action":"external"})"}));
  EXPECT_EQ(words(q.answer("p4", "external")),
            (list{"kill 4", "open https://d/", "close popup4", R"(POPUP {"window":"popup4","url":"https://d/","action":"external"})"}));
  EXPECT_EQ(q.live_timers(), 0u);
}

}  // namespace
}  // namespace vorlix::webviews::popups
