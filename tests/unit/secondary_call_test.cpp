// What a secondary window's bridge shim posts, turned into a CALL line.
#include <gtest/gtest.h>

#include "bridge/secondary_call.h"

namespace vorlix::bridge {
namespace {

TEST(SecondaryCall, SequenceAndPayloadBecomeACallRoutedBackToTheWindow) {
  call_routes routes;
  EXPECT_EQ(secondary_call_event("w1", "1:{\"method\":\"log\"}", "https://a.test", routes),
            "CALL w1:1 [\"{\\\"method\\\":\\\"log\\\"}\",\"https://a.test\"]");
  // Only the first colon splits; the payload may hold more, and line breaks are escaped.
  // The wire id is the launcher's count under the window id; the page's number is kept
  // for the reply.
  EXPECT_EQ(secondary_call_event("w", "22:a:b\nc", "null", routes), "CALL w:1 [\"a:b\\nc\",\"null\"]");
  EXPECT_EQ(secondary_call_event("w", "123456789012345:", "null", routes), "CALL w:2 [\"\",\"null\"]");
  EXPECT_EQ(routes.take("w:1"), (call_routes::page_target{"w", "22"}));
  EXPECT_EQ(routes.take("w:2"), (call_routes::page_target{"w", "123456789012345"}));
}

TEST(SecondaryCall, MalformedMessagesAreDropped) {
  call_routes routes;
  for (const char* m : {"", "no colon", ":x", "1234567890123456:x", "1a:x", "-1:x", " 1:x", "+1:x"})
    EXPECT_FALSE(secondary_call_event("w", m, "null", routes)) << m;
  EXPECT_EQ(routes.issue("w", "1"), "w:1");  // nothing was counted
}

}  // namespace
}  // namespace vorlix::bridge
