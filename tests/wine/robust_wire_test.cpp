// A misbehaving backend: the launcher stays up and answers the next valid command.
#include <gtest/gtest.h>

#include <string>

#include "headless_fixture.h"

namespace vorlix::testing {
namespace {

using namespace std::string_literals;

// Sends the bytes, then a probe command, and expects only the probe's answer.
void expect_alive_after(headless_launcher& l, const std::string& bytes, const std::string& probe_id) {
  ASSERT_TRUE(l.server.write(bytes));
  l.send("PERMCHK " + probe_id + " camera");
  EXPECT_EQ(l.next(), "GOT " + probe_id + " {\"status\":\"granted\"}");
}

TEST(RobustWire, GarbageAndBinaryBytesAreIgnored) {
  headless_launcher l;
  ASSERT_TRUE(l.theme);
  std::string binary;
  for (int i = 0; i < 256; ++i)
    if (i != '\n') binary.push_back(static_cast<char>(i));
  expect_alive_after(l, "garbage\n\xff\xfe\x00\x01 RET\n\r\n\n\n"s, "a");
  expect_alive_after(l, binary + "\n" + binary + binary + "\n", "b");
  // Commands cut in odd places: missing fields, NUL inside, a stray CR.
  expect_alive_after(l, "RET \0 0 {}\nPERMCHK\nPERMCHK \nAI \nQUIT\r\nSUBEND\nSEP\nTITLE@\0\nEVAL@\n"s,
                     "c");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(RobustWire, ALineSplitIntoSingleBytesIsRecognisedOnce) {
  headless_launcher l;
  std::string line = "PERMCHK split camera\n";
  for (char c : line) {
    ASSERT_TRUE(l.server.write(std::string(1, c)));
    Sleep(1);
  }
  EXPECT_EQ(l.next(), "GOT split {\"status\":\"granted\"}");
  expect_alive_after(l, "", "after");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(RobustWire, ThousandsOfLinesInOneWrite) {
  headless_launcher l;
  std::string burst;
  for (int i = 0; i < 5000; ++i) burst += (i % 2 ? "AI available " : "PERMCHK ") + std::to_string(i) + (i % 2 ? "\n" : " camera\n");
  ASSERT_TRUE(l.server.write(burst));
  // Reader replies may overtake UI replies, so check the set, then the order within each kind.
  int next_even = 0, next_odd = 1;
  for (int n = 0; n < 5000; ++n) {
    auto line = l.next();
    ASSERT_TRUE(line);
    if (line->find("granted") != std::string::npos) {
      ASSERT_EQ(*line, "GOT " + std::to_string(next_even) + " {\"status\":\"granted\"}");
      next_even += 2;
    } else {
      ASSERT_EQ(*line, "GOT " + std::to_string(next_odd) + " {\"status\":\"unsupported\"}");
      next_odd += 2;
    }
  }
  EXPECT_EQ(l.quit(), 0u);
}

// Past the line bound (256 MiB): the line is skipped without being kept, the next works.
TEST(RobustWire, OverlongLineIsDroppedAndReadingGoesOn) {
  headless_launcher l(env_list{{L"VORLIX_LAUNCHER_DEBUG", L"1"}});
  const std::string chunk(1 << 20, 'x');
  ASSERT_TRUE(l.server.write("TITLE "));
  for (int i = 0; i < 257; ++i) ASSERT_TRUE(l.server.write(chunk));
  ASSERT_TRUE(l.server.write("\n"));
  expect_alive_after(l, "", "big");
  EXPECT_EQ(l.quit(), 0u);
  EXPECT_NE(l.process->err().find("launcher: dropped an overlong wire line"), std::string::npos) << l.process->err();
}

}  // namespace
}  // namespace vorlix::testing
