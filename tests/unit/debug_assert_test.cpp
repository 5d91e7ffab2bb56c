// VORLIX_ASSERT stops a debug build at a broken invariant and costs a release build
// nothing, not even the condition's evaluation.
#include <gtest/gtest.h>

#include "platform/debug_assert.h"

namespace {

int evaluations = 0;
bool counted(bool value) {
  ++evaluations;
  return value;
}

TEST(DebugAssert, HoldsQuietlyAndStopsWithTheConditionAndPlaceWhenBroken) {
  evaluations = 0;
  VORLIX_ASSERT(counted(true));
#ifdef NDEBUG
  VORLIX_ASSERT(counted(false));  // compiled out: never evaluated, never stops
  EXPECT_EQ(evaluations, 0);
#else
  EXPECT_EQ(evaluations, 1);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(VORLIX_ASSERT(counted(false)), "assertion failed: counted\\(false\\) \\(.*debug_assert_test\\.cpp:");
#endif
}

}  // namespace
