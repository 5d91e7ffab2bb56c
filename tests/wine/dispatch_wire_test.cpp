// Commands answered by a headless launcher: reader-side replies, UI-side replies, order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_fixture.h"

namespace vorlix::testing {
namespace {

// The reply body shared by the rows below whose command is not offered at all; permission, AI and
// login commands report a status or an error of their own instead.
const std::string unsupported = "{\"ok\":false,\"error\":\"unsupported on windows\"}";

// Sends one command at a time and waits for its reply before the next, so the order between
// reader-side and UI-side replies plays no part here, and a wrong reply is reported under the
// command that caused it.
TEST(DispatchWire, RepliesCarryTheirIdsAndPayloads) {
  struct row {
    std::string command;
    std::string reply;
  };
  // Permission names match by exact case: "camera" is granted, "Camera" is unsupported. A RET to a
  // q id loses the q and the status digit and keeps the payload as it was, so "RET q7 1 {...}"
  // comes back as "GOT 7 {...}".
  const std::vector<row> rows = {
      {"PERMCHK 1 camera", "GOT 1 {\"status\":\"granted\"}"},
      {"PERMREQ 2 microphone", "GOT 2 {\"status\":\"granted\"}"},
      {"PERMCHK 3 Camera", "GOT 3 {\"status\":\"unsupported\"}"},
      {"PERMREQ id-4 geolocation", "GOT id-4 {\"status\":\"unsupported\"}"},
      {"AI available 5", "GOT 5 {\"status\":\"unsupported\"}"},
      {"AI chat 12", "GOT 12 {\"ok\":false,\"error\":\"not built in\"}"},
      {"OSA 6 tell", "GOT 6 " + unsupported},
      {"OCR 7", "GOT 7 " + unsupported},
      {"RECORD 8 start", "GOT 8 " + unsupported},
      {"WINCTRL 9", "GOT 9 " + unsupported},
      {"PICKCOLOR 10", "GOT 10 " + unsupported},
      {"SPOTLIGHT 11 q", "GOT 11 " + unsupported},
      {"LOGIN 13", "GOT 13 {\"status\":\"unsupported\"}"},
      {"RET q42 0 {}", "GOT 42 {}"},
      {"RET q7 1 {\"error\":\"x\"}", "GOT 7 {\"error\":\"x\"}"},
      // No sound server under Wine: no default playback device to record from.
      {"AUDIOTAP 14 system\t1\t40", "GOT 14 {\"ok\":false,\"code\":\"failed\",\"message\":\"no default render device\"}"},
      {"AUDIOTAP 15 elsewhere", "GOT 15 {\"ok\":false,\"code\":\"unsupported\",\"message\":\"unknown audioTap scope\"}"},
      {"GET 16 windows", "GOT 16 []"},  // headless, no secondary window
  };
  headless_launcher l;
  ASSERT_TRUE(l.theme);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.command);
    l.send(r.command);
    EXPECT_EQ(l.next(), r.reply);
  }
  EXPECT_EQ(l.quit(), 0u);
}

// Silence cannot be waited for directly, so the test sends all the quiet lines and then one
// command that does answer.
TEST(DispatchWire, CommandsWithoutAReplySendNothing) {
  headless_launcher l;
  // Not answered: unknown lines, incomplete ones, replies to pages, rows not built here.
  for (const char* line : {"AI available", "PERMCHK 1", "RET q1 0", "RET abc 0 {}", "RET w1:3 0 {}", "BOGUS 1",
                           "AUDIOTAP STOP", "PIPELOCK \\\\.\\pipe\\does-not-exist", "CTXSUPPRESS 1",
                           "TITLE x", "EVAL@* 1", "WINOP show", "MENUBEGIN", "MENU F", "ITEM a", "MENUEND",
                           "TRAYREMOVE", "SIZE 800", "SIZE@w1 x", "TITLE@main t", "PRINT",
                           "PRINT@w1", "EVAL@ 1", "STOPFIND w1:2"})
    l.send(line);
  // If a line above had been answered, that reply would be read here in place of "GOT last".
  l.send("PERMCHK last camera");
  auto reply = l.next();
  EXPECT_EQ(reply, "GOT last {\"status\":\"granted\"}");
  EXPECT_EQ(l.quit(), 0u);
}

// Far more UI commands than a thread's posted-message queue holds, in one go.
TEST(DispatchWire, PipelinedFloodArrivesCompleteAndInOrder) {
  // Ten times the 10000 messages that Windows lets a thread's queue hold by default.
  constexpr int count = 100000;
  headless_launcher l;
  std::string burst;
  for (int i = 0; i < count; ++i) burst += "PERMCHK " + std::to_string(i) + " camera\n";
  // One single write, so that commands pile up instead of being paced by their replies.
  ASSERT_TRUE(l.server.write(burst));
  for (int i = 0; i < count; ++i) {
    auto line = l.next();
    // ASSERT rather than EXPECT: after one lost or swapped reply each later line would fail as
    // well.
    ASSERT_EQ(line, "GOT " + std::to_string(i) + " {\"status\":\"granted\"}");
  }
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
