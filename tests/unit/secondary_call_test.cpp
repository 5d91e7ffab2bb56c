// What a secondary window's bridge shim posts, turned into a CALL line.
#include <gtest/gtest.h>

#include "bridge/secondary_call.h"

namespace vorlix::bridge {
namespace {

TEST(SecondaryCall, SequenceAndPayloadBecomeACallRoutedBackToTheWindow) {
  EXPECT_EQ(secondary_call_event("w1", "1:{\"method\":\"log\"}", "https://a.test"),
            "CALL w1:1 [\"{\\\"method\\\":\\\"log\\\"}\",\"https://a.test\"]");
  // Only the first colon splits; the payload may hold more, and line breaks are escaped.
  EXPECT_EQ(secondary_call_event("w", "22:a:b\nc", "null"), "CALL w:22 [\"a:b\\nc\",\"null\"]");
  EXPECT_EQ(secondary_call_event("w", "123456789012345:", "null"), "CALL w:123456789012345 [\"\",\"null\"]");
}

TEST(SecondaryCall, MalformedMessagesAreDropped) {
  for (const char* m : {"", "no colon", ":x", "1234567890123456:x", "1a:x", "-1:x", " 1:x", "+1:x"})
    EXPECT_FALSE(secondary_call_event("w", m, "null")) << m;
}

}  // namespace
}  // namespace vorlix::bridge
