// The queue of scripts waiting for a window's page: bounded, oldest out first.
#include <gtest/gtest.h>

#include "windows/pending_scripts.h"

namespace vorlix::windows {
namespace {

TEST(PendingScripts, AFullQueueDropsItsOldestScriptAndKeepsTheOrder) {
  std::vector<std::string> q;
  EXPECT_FALSE(queue_script(q, "a", 3));
  EXPECT_FALSE(queue_script(q, "b", 3));
  EXPECT_FALSE(queue_script(q, "c", 3));
  EXPECT_TRUE(queue_script(q, "d", 3));
  EXPECT_EQ(q, (std::vector<std::string>{"b", "c", "d"}));
  for (int i = 0; i < 1000; ++i) queue_script(q, std::to_string(i));
  EXPECT_EQ(q.size(), max_pending_scripts);
  EXPECT_EQ(q.front(), std::to_string(1000 - max_pending_scripts));
  EXPECT_EQ(q.back(), "999");
}

}  // namespace
}  // namespace vorlix::windows
