// Where RET answers go, by the form of the call id.
#include <gtest/gtest.h>

#include "bridge/reply_routing.h"

namespace vorlix::bridge {
namespace {

TEST(ReplyRouting, BackendIdsBecomeGotRepliesWithTheDigits) {
  auto r = route_of("q42", 0, "{}");
  EXPECT_EQ(r.kind, reply_route::backend);
  EXPECT_EQ(r.got_id, "42");
  for (const char* id : {"q", "q4x", "Q42", "qq1"}) EXPECT_NE(route_of(id, 0, "{}").kind, reply_route::backend) << id;
}

TEST(ReplyRouting, WindowIdsResolveInThatWindowWithTheJsonQuoted) {
  auto ok = route_of("w1:7", 0, "{\"a\":\"x\"}");
  EXPECT_EQ(ok.kind, reply_route::secondary_window);
  EXPECT_EQ(ok.window, "w1");
  EXPECT_EQ(ok.script, "window.__vorlResolve(7,true,\"{\\\"a\\\":\\\"x\\\"}\")");
  EXPECT_EQ(route_of("w1:7", 3, "null").script, "window.__vorlResolve(7,false,\"null\")");
  // A window id with a colon in it: the first colon splits.
  EXPECT_EQ(route_of("a:b:1", 0, "1").kind, reply_route::dropped);
  EXPECT_EQ(route_of(":5", 0, "1").window, "");
}

// Every route builds the settling script the same way: digits only, read as decimal.
TEST(ReplyRouting, SequencesAreDecimalWithoutLeadingZeros) {
  struct row {
    const char* id;
    const char* script;  // empty: dropped
  } rows[] = {
      {"w1:010", "window.__vorlResolve(10,true,\"1\")"},
      {"w1:0", "window.__vorlResolve(0,true,\"1\")"},
      {"w1:000", "window.__vorlResolve(0,true,\"1\")"},
      {"w1:7", "window.__vorlResolve(7,true,\"1\")"},
      {"w1:", ""},
      {"w1:1e3", ""},
      {"w1:0x10", ""},
      {"w1:1);alert(1", ""},
      {"w1:\xd9\xa1", ""},  // a non-ASCII digit
  };
  for (const row& r : rows) {
    reply_route route = route_of(r.id, 0, "1");
    EXPECT_EQ(route.script, r.script) << r.id;
    EXPECT_EQ(route.kind, *r.script ? reply_route::secondary_window : reply_route::dropped) << r.id;
  }
}

TEST(ReplyRouting, BadSequencesAreDroppedOtherIdsGoToTheMainWindow) {
  for (const char* id : {"w1:", "w1:x", "w1:7 ", "w1:-1"}) EXPECT_EQ(route_of(id, 0, "1").kind, reply_route::dropped) << id;
  EXPECT_EQ(route_of("0123456789abcdef0123456789abcdef", 0, "1").kind, reply_route::main_window);
  EXPECT_EQ(route_of("", 0, "1").kind, reply_route::main_window);
}

}  // namespace
}  // namespace vorlix::bridge
