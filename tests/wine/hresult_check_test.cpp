// hr_ok: the verdict of SUCCEEDED, and a debug line naming the call for each failure
// (only while debugging is on, so a release run stays quiet).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/debug_log.h"
#include "platform/hresult_check.h"

namespace {

struct debugging_as {
  explicit debugging_as(bool on) : before(vorlix::platform::debug_enabled.load()) {
    vorlix::platform::debug_enabled = on;
  }
  ~debugging_as() { vorlix::platform::debug_enabled = before; }
  bool before;
};

TEST(HresultCheck, SuccessCodesPassAndFailuresAreNamedOnlyWhileDebugging) {
  struct row {
    HRESULT hr;
    bool debugging;
    bool ok;
    const char* line;
  } rows[] = {
      {S_OK, true, true, ""},
      {S_FALSE, true, true, ""},  // a success code, though not S_OK
      {E_NOINTERFACE, true, false, "launcher: MoveFocus failed (0x80004002)\n"},
      {HRESULT_FROM_WIN32(ERROR_INVALID_STATE), true, false, "launcher: MoveFocus failed (0x8007139f)\n"},
      {E_FAIL, false, false, ""},
  };
  for (const auto& r : rows) {
    debugging_as mode(r.debugging);
    testing::internal::CaptureStderr();
    const bool ok = vorlix::platform::hr_ok(r.hr, "MoveFocus");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, r.ok) << std::hex << r.hr;
    EXPECT_EQ(err, r.line) << std::hex << r.hr;
  }
}

}  // namespace
