// PERMCHK / PERMREQ answers.
#include <gtest/gtest.h>

#include "webviews/permissions/permission_reply.h"

namespace vorlix::webviews {
namespace {

// The answer comes from the name alone, compared without trimming or case folding, so a trailing
// space or carriage return already turns a granted kind into an unsupported one.
TEST(Permissions, FixedGrantedKindsExactAndCaseSensitive) {
  for (const char* name : {"accessibility", "screen", "notifications", "microphone", "camera"})
    EXPECT_EQ(permission_reply(name), "{\"status\":\"granted\"}") << name;
  for (const char* name : {"Camera", "camera ", "", "geolocation", "camera\r"})
    EXPECT_EQ(permission_reply(name), "{\"status\":\"unsupported\"}") << name;
}

}  // namespace
}  // namespace vorlix::webviews
