// Where RET answers go, by the form of the call id and the calls the routes hold.
#include <gtest/gtest.h>

#include "bridge/reply_routing.h"

namespace vorlix::bridge {
namespace {

TEST(ReplyRouting, BackendIdsBecomeGotRepliesWithTheDigits) {
  call_routes routes;
  auto r = route_of("q42", 0, "{}", routes);
  EXPECT_EQ(r.kind, reply_route::backend);
  EXPECT_EQ(r.got_id, "42");
  for (const char* id : {"q", "q4x", "Q42", "qq1"})
    EXPECT_NE(route_of(id, 0, "{}", routes).kind, reply_route::backend) << id;
}

TEST(ReplyRouting, WindowCallsResolveTheirPageSequenceInThatWindow) {
  call_routes routes;
  ASSERT_EQ(routes.issue("w1", "7"), "w1:1");
  ASSERT_EQ(routes.issue("w1", "8"), "w1:2");
  auto ok = route_of("w1:1", 0, "{\"a\":\"x\"}", routes);
  EXPECT_EQ(ok.kind, reply_route::secondary_window);
  EXPECT_EQ(ok.window, "w1");
  EXPECT_EQ(ok.script, "window.__vorlResolve(7,true,\"{\\\"a\\\":\\\"x\\\"}\")");
  EXPECT_EQ(route_of("w1:2", 3, "null", routes).script, "window.__vorlResolve(8,false,\"null\")");
  // A window id with a colon in it: the whole id before the count is the window.
  ASSERT_EQ(routes.issue("a:b", "1"), "a:b:1");
  EXPECT_EQ(route_of("a:b:1", 0, "1", routes).window, "a:b");
  ASSERT_EQ(routes.issue("", "5"), ":1");
  EXPECT_EQ(route_of(":1", 0, "1", routes).window, "");
}

// 0 fulfils; every other status, negative ones included, rejects.
TEST(ReplyRouting, OnlyStatusZeroFulfils) {
  for (int status : {0, 1, 2, -1, -2147483647 - 1, 2147483647}) {
    call_routes routes;
    const std::string id = routes.issue("w1", "3");
    const char* expected = status == 0 ? "window.__vorlResolve(3,true,\"1\")" : "window.__vorlResolve(3,false,\"1\")";
    EXPECT_EQ(route_of(id, status, "1", routes).script, expected) << status;
  }
}

// Every route builds the settling script the same way: digits only, read as decimal.
TEST(ReplyRouting, SequencesAreDecimalWithoutLeadingZeros) {
  struct row {
    const char* page_seq;
    const char* script;
  } rows[] = {
      {"010", "window.__vorlResolve(10,true,\"1\")"},
      {"0", "window.__vorlResolve(0,true,\"1\")"},
      {"000", "window.__vorlResolve(0,true,\"1\")"},
      {"7", "window.__vorlResolve(7,true,\"1\")"},
  };
  for (const row& r : rows) {
    call_routes routes;
    reply_route route = route_of(routes.issue("w1", r.page_seq), 0, "1", routes);
    EXPECT_EQ(route.script, r.script) << r.page_seq;
    EXPECT_EQ(route.kind, reply_route::secondary_window) << r.page_seq;
  }
}

TEST(ReplyRouting, IdsNoCallWasIssuedForAreDropped) {
  call_routes routes;
  routes.issue("w1", "1");
  for (const char* id : {"w1:", "w1:x", "w1:1 ", "w1:-1", "w1:01", "w1:2", "w2:1", "W1:1", "w1:1e0"})
    EXPECT_EQ(route_of(id, 0, "1", routes).kind, reply_route::dropped) << id;
  EXPECT_EQ(route_of("w1:1", 0, "1", routes).kind, reply_route::secondary_window);
  EXPECT_EQ(route_of("w1:1", 0, "1", routes).kind, reply_route::dropped);  // settled once
  // Ids without a colon go to the main window unless the routes know better.
  EXPECT_EQ(route_of("0123456789abcdef0123456789abcdef", 0, "1", routes).kind, reply_route::main_window);
  EXPECT_EQ(route_of("", 0, "1", routes).kind, reply_route::main_window);
}

}  // namespace
}  // namespace vorlix::bridge
