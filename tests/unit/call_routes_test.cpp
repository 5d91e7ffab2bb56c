// Replies reach only the document that made the call, under ids no two calls share.
#include <gtest/gtest.h>

#include <string>

#include "bridge/call_routes.h"

namespace vorlix::bridge {
namespace {

using target = call_routes::page_target;

TEST(CallRoutes, WindowCountsGoOnAcrossDocumentsAndReopenedIds) {
  call_routes routes;
  // The first document under an id keeps the numbers its page gives.
  EXPECT_EQ(routes.issue("w1", "1"), "w1:1");
  EXPECT_EQ(routes.issue("w1", "2"), "w1:2");
  EXPECT_EQ(routes.issue("w1", "3"), "w1:3");
  EXPECT_EQ(routes.issue("p1", "1"), "p1:1");  // each window id counts for itself
  routes.document_started("w1");
  // The next document starts its own sequence at 1; its wire ids go on.
  EXPECT_EQ(routes.issue("w1", "1"), "w1:4");
  routes.window_closed("w1");
  EXPECT_EQ(routes.issue("w1", "1"), "w1:5");  // WINCLOSE, then WINOPEN with the same id
  EXPECT_EQ(routes.issue("p1", "2"), "p1:2");
}

// A file page in w1 calls, navigates to another site, whose calls have the same page
// sequence numbers: the old answers are dropped, the new ones reach the new page.
TEST(CallRoutes, RepliesOfAnEarlierDocumentOrAClosedWindowAreDropped) {
  call_routes routes;
  const std::string old_call = routes.issue("w1", "3");
  const std::string other_window = routes.issue("w2", "3");
  routes.document_started("w1");
  const std::string new_call = routes.issue("w1", "3");
  EXPECT_NE(old_call, new_call);
  EXPECT_FALSE(routes.take(old_call));
  EXPECT_EQ(routes.take(new_call), (target{"w1", "3"}));
  EXPECT_FALSE(routes.take(new_call));  // answered once
  EXPECT_EQ(routes.take(other_window), (target{"w2", "3"}));  // another window's document is untouched

  const std::string before_close = routes.issue("w1", "4");
  routes.window_closed("w1");
  const std::string reopened = routes.issue("w1", "4");
  EXPECT_FALSE(routes.take(before_close));
  EXPECT_EQ(routes.take(reopened), (target{"w1", "4"}));
  EXPECT_FALSE(routes.take("w1:99"));
  EXPECT_FALSE(routes.take("nosuch:1"));
}

TEST(CallRoutes, MainWindowRepliesReachOnlyTheDocumentThatCalled) {
  call_routes routes;
  const std::uint64_t first = routes.document_started("main");
  EXPECT_EQ(routes.main_document(), first);
  ASSERT_TRUE(routes.issue_main("aa", first));
  ASSERT_TRUE(routes.issue_main("bb", first));
  EXPECT_FALSE(routes.issue_main("aa", first));  // an id in use makes no second call
  EXPECT_TRUE(routes.take_main("aa"));
  EXPECT_FALSE(routes.take_main("aa"));  // nor a second answer
  EXPECT_FALSE(routes.issue_main("aa", first));

  const std::uint64_t second = routes.document_started("main");
  EXPECT_NE(second, first);
  ASSERT_TRUE(routes.issue_main("cc", second));
  EXPECT_FALSE(routes.take_main("bb"));  // the first document's call: dropped
  EXPECT_TRUE(routes.take_main("cc"));
  // A message logged before the new document was reported still counts as the old one's.
  ASSERT_TRUE(routes.issue_main("dd", first));
  EXPECT_FALSE(routes.take_main("dd"));
  // An id no call had goes on to the page, whose page object ignores it.
  EXPECT_TRUE(routes.take_main("ee"));
  // A secondary window's documents leave the main window's alone.
  ASSERT_TRUE(routes.issue_main("ff", second));
  routes.document_started("w1");
  routes.window_closed("main");
  EXPECT_TRUE(routes.take_main("ff"));
}

TEST(CallRoutes, TheOldestCallsAreForgottenBeyondTheCapacity) {
  call_routes routes;
  const std::string first = routes.issue("w1", "1");
  const std::string second = routes.issue("w1", "2");
  for (std::size_t i = 0; i + 1 < call_routes::capacity; ++i) routes.issue("w2", "1");
  EXPECT_FALSE(routes.take(first));
  EXPECT_EQ(routes.take(second), (target{"w1", "2"}));

  ASSERT_TRUE(routes.issue_main("m0", 0));
  ASSERT_TRUE(routes.issue_main("m1", 0));
  for (std::size_t i = 0; i + 1 < call_routes::capacity; ++i) ASSERT_TRUE(routes.issue_main("x" + std::to_string(i), 0));
  EXPECT_FALSE(routes.issue_main("m1", 0));
  EXPECT_TRUE(routes.issue_main("m0", 0));  // forgotten, so usable again
}

}  // namespace
}  // namespace vorlix::bridge
