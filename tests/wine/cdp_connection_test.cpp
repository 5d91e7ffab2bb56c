// The DevTools-protocol client against the real headless Chromium of the test session
// (scripts/chromium-session.sh): commands, events, large frames and closing.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "cdp/connection.h"

namespace {

using vorlix::cdp::connection;
using vorlix::cdp::json;

// Drives the client against a live browser. The fixture opens one connection, creates a blank page
// and attaches to it; from then on a command goes to the browser with an empty session, or to the
// page with the session's id. A call blocks until its reply, while listeners and callbacks run on
// the connection's reader thread. Tests therefore share results with that thread under a mutex and
// wait on a condition variable with a time limit, so a lost event fails the test instead of
// hanging it.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Skips the test when no browser is given, unless the run requires one.
#define NEED_BROWSER()                                                                           \
  do {                                                                                           \
    if (env("VORLIX_CHROMIUM_DEVTOOLS").empty()) {                                               \
      if (env("VORLIX_REQUIRE_CHROMIUM") == "1") FAIL() << "VORLIX_CHROMIUM_DEVTOOLS is not set"; \
      GTEST_SKIP() << "no browser: VORLIX_CHROMIUM_DEVTOOLS is not set";                         \
    }                                                                                            \
  } while (0)

json obj(std::initializer_list<std::pair<const char*, json>> members) {
  json o = json::make_object();
  for (const auto& [k, v] : members) o.set(k, v);
  return o;
}
json str(std::string s) { return json::from_string(std::move(s)); }
json boolean(bool b) { return json::from_bool(b); }

// Collects events from the reader thread for the test thread to wait on.
struct event_log {
  // Guards events. Tests that read events directly must take it too, as the reader thread may be
  // appending.
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::pair<std::string, json>> events;

  void add(const std::string& method, const json& params) {
    std::lock_guard lock(m);
    events.emplace_back(method, params);
    cv.notify_all();
  }
  // Here n is the total number of events since the log was made, of whatever method, not the
  // number still to come. Events that arrived before the call count, because the predicate is
  // checked before sleeping. False means the limit passed first.
  bool wait_for(std::size_t n, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, limit, [&] { return events.size() >= n; });
  }
  // Returns copies made under the lock, in arrival order, so the caller can look at them while the
  // reader thread goes on adding.
  std::vector<std::pair<std::string, json>> of(const std::string& method) {
    std::lock_guard lock(m);
    std::vector<std::pair<std::string, json>> out;
    for (const auto& e : events)
      if (e.first == method) out.push_back(e);
    return out;
  }
};

class CdpConnection : public ::testing::Test {
 protected:
  // The skip and the fatal assertions return from SetUp early. GoogleTest then leaves out the test
  // body but still runs TearDown, which has to cope with a half-built fixture.
  void SetUp() override {
    NEED_BROWSER();
    std::string error;
    browser = connection::open(env("VORLIX_CHROMIUM_DEVTOOLS"), &error);
    ASSERT_TRUE(browser) << error;
    json r;
    ASSERT_TRUE(browser->call("Target.createTarget", obj({{"url", str("about:blank")}}), "", &r)) << r.dump();
    target = r["targetId"].str();
    ASSERT_FALSE(target.empty());
    // With flatten, the page's traffic shares this one socket and is told apart by the session id
    // sent along with each message.
    ASSERT_TRUE(browser->call("Target.attachToTarget", obj({{"targetId", str(target)}, {"flatten", boolean(true)}}), "", &r))
        << r.dump();
    session = r["sessionId"].str();
    ASSERT_FALSE(session.empty());
  }
  void TearDown() override {
    // The connection is null after a skip or a failed open. The target is empty when none was
    // created, or when the test closed the page itself and cleared the id.
    if (browser && !target.empty()) {
      json r;
      browser->call("Target.closeTarget", obj({{"targetId", str(target)}}), "", &r);
    }
  }

  // Returns the whole reply, so the script's value is at ["result"]["value"]; on failure it
  // returns the error object instead. A true ok means the browser answered the command, not that
  // the script ran without throwing. returnByValue asks for the value itself and not a handle to
  // an object in the page.
  json evaluate(const std::string& expression, bool* ok = nullptr) {
    json r;
    bool good = browser->call("Runtime.evaluate", obj({{"expression", str(expression)}, {"returnByValue", boolean(true)}}),
                              session, &r, 30000);
    if (ok) *ok = good;
    return r;
  }

  // Listeners capture these, and the reader thread may call them until the connection
  // goes, so they are declared before it and outlive it.
  event_log page, top;
  std::unique_ptr<connection> browser;
  std::string target;
  std::string session;
};

TEST_F(CdpConnection, CommandsOfBrowserAndPageAndTheirErrors) {
  json r;
  ASSERT_TRUE(browser->call("Browser.getVersion", json(), "", &r)) << r.dump();
  EXPECT_NE(r["product"].str().find("Chrome"), std::string::npos) << r.dump();

  bool ok = false;
  json v = evaluate("1+1", &ok);
  ASSERT_TRUE(ok) << v.dump();
  EXPECT_EQ(v["result"]["value"].integer(), 2) << v.dump();

  // An unknown method: the browser's error object, not a result.
  EXPECT_FALSE(browser->call("Nope.nothing", json(), session, &r));
  EXPECT_FALSE(r["message"].str().empty()) << r.dump();
  // An unknown session: also an error, and the connection stays usable.
  EXPECT_FALSE(browser->call("Runtime.evaluate", obj({{"expression", str("1")}}), "NOSUCHSESSION", &r));
  EXPECT_FALSE(browser->closed());

  // send() with a callback, from the test thread; the callback runs on the reader thread.
  std::mutex m;
  std::condition_variable cv;
  bool done = false, done_ok = false;
  DWORD reader = 0;
  long long id = browser->send("Runtime.evaluate", obj({{"expression", str("'hé' + 1")}, {"returnByValue", boolean(true)}}),
                               session, [&](bool good, const json& result) {
                                 std::lock_guard lock(m);
                                 // The accented letter checks that text outside ASCII survives
                                 // both directions; adding 1 to a string in JavaScript appends the
                                 // digit.
                                 done_ok = good && result["result"]["value"].str() == "hé1";
                                 reader = GetCurrentThreadId();
                                 done = true;
                                 cv.notify_all();
                               });
  EXPECT_GT(id, 0);
  // The lock is taken only after send, so the callback may already have run. The done flag keeps
  // that early notification from being lost, and the lock stays held while the results are read
  // below.
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return done; }));
  EXPECT_TRUE(done_ok);
  EXPECT_NE(reader, GetCurrentThreadId());
}

TEST_F(CdpConnection, EventsOfEachSessionInArrivalOrder) {
  // Both listeners are set before Runtime.enable, so events that command sets off already have
  // somewhere to go.
  browser->listen(session, [&](const std::string& method, const json& params) { page.add(method, params); });
  browser->listen("", [&](const std::string& method, const json& params) { top.add(method, params); });
  json r;
  ASSERT_TRUE(browser->call("Runtime.enable", json(), session, &r)) << r.dump();
  ASSERT_TRUE(browser->call("Runtime.addBinding", obj({{"name", str("vorlixProbe")}}), session, &r)) << r.dump();
  bool ok = false;
  evaluate("for (let i = 0; i < 20; ++i) vorlixProbe('m' + i); console.log('logged', 7);", &ok);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(page.wait_for(21));
  auto calls = page.of("Runtime.bindingCalled");
  ASSERT_EQ(calls.size(), 20u);
  // Each payload carries its loop counter, so comparing it with the index checks order as well as
  // completeness.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].second["name"].str(), "vorlixProbe");
    EXPECT_EQ(calls[i].second["payload"].str(), "m" + std::to_string(i));
  }
  auto logs = page.of("Runtime.consoleAPICalled");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].second["args"][0]["value"].str(), "logged");

  // Browser-level events go to the "" listener, not the page's.
  ASSERT_TRUE(browser->call("Target.setDiscoverTargets", obj({{"discover", boolean(true)}}), "", &r)) << r.dump();
  // Turning discovery on reports the targets that already exist, so no new page has to be opened
  // to get an event.
  ASSERT_TRUE(top.wait_for(1));
  EXPECT_FALSE(top.of("Target.targetCreated").empty());
  EXPECT_TRUE(page.of("Target.targetCreated").empty());
  browser->call("Target.setDiscoverTargets", obj({{"discover", boolean(false)}}), "", &r);

  // After unlisten returns, the listener is not called again.
  browser->unlisten(session);
  std::size_t before;
  {
    // Counted only after unlisten, since events could still be added until then.
    std::lock_guard lock(page.m);
    before = page.events.size();
  }
  // Only the client's listener is gone: the binding still exists in the page, so the browser still
  // has an event to send.
  evaluate("vorlixProbe('late')", &ok);
  ASSERT_TRUE(ok);
  evaluate("1", &ok);  // the binding event, if any, came before this reply
  std::lock_guard lock(page.m);
  EXPECT_EQ(page.events.size(), before);
}

TEST_F(CdpConnection, LargeFramesBothWays) {
  // 20 MB back in one frame.
  bool ok = false;
  auto t0 = std::chrono::steady_clock::now();
  json v = evaluate("'abcdefghij'.repeat(2 * 1024 * 1024) + 'END'", &ok);
  auto t1 = std::chrono::steady_clock::now();
  ASSERT_TRUE(ok);
  std::printf("a 20 MB result: %.0f ms from send to parsed reply\n",
              std::chrono::duration<double, std::milli>(t1 - t0).count());
  const std::string& s = v["result"]["value"].str();
  // 10 letters * 2 * 1024 * 1024 = 20,971,520 bytes, plus 3 for END. The checks below look at both
  // ends, the first one reaching past the first repeat.
  ASSERT_EQ(s.size(), 20u * 1024 * 1024 + 3);
  EXPECT_EQ(s.substr(0, 12), "abcdefghijab");
  EXPECT_EQ(s.substr(s.size() - 5), "ijEND");
  // A 3 MB command out (64-bit length, masked).
  std::string literal(3 * 1024 * 1024, 'y');
  literal[12345] = 'z';
  // The page finds the position of the z, while the size is written into the expression as a
  // number: 3 * 1024 * 1024 = 3145728. A lost or shifted byte before the z would change the 12345.
  v = evaluate("'" + literal + "'.indexOf('z') + ':' + " + std::to_string(literal.size()) + "", &ok);
  ASSERT_TRUE(ok) << v.dump().substr(0, 300);
  EXPECT_EQ(v["result"]["value"].str(), "12345:3145728");
}

TEST_F(CdpConnection, ClosingFailsPendingCallsAndLaterSends) {
  // A second connection straight to the page's socket, closed by the browser when the
  // target goes.
  std::string error;
  // This local hides the fixture's event log of the same name. The socket belongs to the page
  // itself, so its commands need no session id.
  auto page = connection::open("ws://" + env("VORLIX_CHROMIUM_DEVTOOLS") + "/devtools/page/" + target, &error);
  ASSERT_TRUE(page) << error;
  json r;
  ASSERT_TRUE(page->call("Runtime.evaluate", obj({{"expression", str("6*7")}}), "", &r)) << r.dump();
  EXPECT_EQ(r["result"]["value"].integer(), 42);

  std::mutex m;
  std::condition_variable cv;
  int failed = 0;
  std::string closed_with;
  page->when_closed([&](const std::string& reason) {
    std::lock_guard lock(m);
    closed_with = reason;
    cv.notify_all();
  });
  // Counts only failures that come with a message, so a bare failure would leave the totals below
  // short. It is shared by all the sends in this test.
  auto count_failure = [&](bool ok, const json& e) {
    std::lock_guard lock(m);
    if (!ok && !e["message"].str().empty()) ++failed;
    cv.notify_all();
  };
  // Never settles: pending until the connection goes.
  for (int i = 0; i < 3; ++i)
    page->send("Runtime.evaluate", obj({{"expression", str("new Promise(() => {})")}, {"awaitPromise", boolean(true)}}), "",
               count_failure);
  // Sent over the browser connection, so that the page's socket is ended from the far side and not
  // by this client.
  ASSERT_TRUE(browser->call("Target.closeTarget", obj({{"targetId", str(target)}}), "", &r)) << r.dump();
  // Tells TearDown that the page is already gone.
  target.clear();
  {
    std::unique_lock lock(m);
    // Waits for the three failures and the close reason together, so the test does not depend on
    // which is delivered first.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return failed == 3 && !closed_with.empty(); })) << failed;
  }
  EXPECT_TRUE(page->closed());
  EXPECT_FALSE(page->close_reason().empty());
  {
    std::lock_guard lock(m);
    EXPECT_EQ(closed_with, page->close_reason());
  }
  // Closed: send returns 0 and fails at once, on this thread.
  EXPECT_EQ(page->send("Runtime.evaluate", obj({{"expression", str("1")}}), "", count_failure), 0);
  // Three pending sends and this refused one make 4. No wait is needed, because the callback ran
  // before send returned.
  EXPECT_EQ(failed, 4);
  EXPECT_FALSE(page->call("Runtime.evaluate", obj({{"expression", str("1")}}), "", &r));

  // The destructor fails what is still pending on an open connection.
  auto other = connection::open(env("VORLIX_CHROMIUM_DEVTOOLS"), &error);
  ASSERT_TRUE(other) << error;
  ASSERT_TRUE(other->call("Target.createTarget", obj({{"url", str("about:blank")}}), "", &r));
  std::string second = r["targetId"].str();
  ASSERT_TRUE(other->call("Target.attachToTarget", obj({{"targetId", str(second)}, {"flatten", boolean(true)}}), "", &r));
  std::string second_session = r["sessionId"].str();
  // Pending on purpose: the promise never settles, so only the end of the connection can complete
  // this send.
  other->send("Runtime.evaluate", obj({{"expression", str("new Promise(() => {})")}, {"awaitPromise", boolean(true)}}),
              second_session, count_failure);
  // The destructor must run the callback before it returns; the count of 5 is checked straight
  // after, without waiting.
  other.reset();
  EXPECT_EQ(failed, 5);
  // The page is not tied to the connection that created it, so it has to be closed through the one
  // still open.
  browser->call("Target.closeTarget", obj({{"targetId", str(second)}}), "", &r);
}

TEST_F(CdpConnection, EvaluateRoundTripIsPrinted) {
  std::vector<double> us;
  for (int i = 0; i < 500; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    bool ok = false;
    evaluate("1+1", &ok);
    auto t1 = std::chrono::steady_clock::now();
    ASSERT_TRUE(ok);
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::sort(us.begin(), us.end());
  // With 500 sorted samples the median is at index 250 and p90 at index 450. The times are printed
  // and not checked, so a slow machine does not fail the test.
  std::printf("Runtime.evaluate round trip over %zu calls: median %.0f us, p90 %.0f us\n", us.size(), us[us.size() / 2],
              us[us.size() * 9 / 10]);
}

}  // namespace
