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

TEST(ReplyRouting, BadSequencesAreDroppedOtherIdsGoToTheMainWindow) {
  for (const char* id : {"w1:", "w1:x", "w1:7 ", "w1:-1"}) EXPECT_EQ(route_of(id, 0, "1").kind, reply_route::dropped) << id;
  EXPECT_EQ(route_of("0123456789abcdef0123456789abcdef", 0, "1").kind, reply_route::main_window);
  EXPECT_EQ(route_of("", 0, "1").kind, reply_route::main_window);
}

}  // namespace
}  // namespace vorlix::bridge
