// CAPTURE, THUMB, PDF and FIND arguments and answers.
#include <gtest/gtest.h>

#include "services/capture/capture_text.h"

namespace vorlix::services::capture {
namespace {

TEST(CaptureText, DisplayIndexMustNameAMonitor) {
  // Starts at -1 so that the 0 checked below must have been written by the call.
  int i = -1;
  EXPECT_TRUE(display_index("0", 1, i));
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(display_index("2x", 3, i));
  EXPECT_EQ(i, 2);
  EXPECT_TRUE(display_index("abc", 1, i));  // atoi: 0
  // The index must be below the monitor count, so "1" fails with one monitor. The last value does
  // not fit in 32 bits and must not wrap into a valid index.
  for (const char* bad : {"1", "-1", "99999999999"}) EXPECT_FALSE(display_index(bad, 1, i)) << bad;
  EXPECT_FALSE(display_index("0", 0, i));
}

TEST(CaptureText, ThumbSizeDefaultsAndIsBounded) {
  // Missing, zero, negative and non-numeric sizes all fall back to 256. Larger ones are cut to
  // 2560, including a number too big for an int.
  const std::pair<const char*, int> rows[] = {
      {"C:\\a.png\t64", 64}, {"C:\\a.png", 256},        {"C:\\a.png\t0", 256},
      {"C:\\a.png\tabc", 256}, {"C:\\a.png\t-5", 256},  {"C:\\a.png\t2560", 2560},
      {"C:\\a.png\t2561", 2560}, {"C:\\a.png\t2147483647", 2560}, {"C:\\a.png\t99999999999999", 2560},
  };
  for (auto [args, size] : rows) EXPECT_EQ(parse_thumb(args).size, size) << args;
  // The fields are split at the real tab first and the path is unescaped afterwards, so an escaped
  // tab can be part of the path.
  EXPECT_EQ(parse_thumb("C:\\\\dir\\tname.png\t32").path, "C:\\dir\tname.png");
}

TEST(CaptureText, Answers) {
  EXPECT_EQ(image_answer("C:\\T\\vlp1.tmp.png", 1280, 1024),
            "{\"ok\":true,\"path\":\"C:\\\\T\\\\vlp1.tmp.png\",\"width\":1280,\"height\":1024}");
  EXPECT_EQ(pdf_answer("C:\\out \"x\".pdf"), "{\"ok\":true,\"path\":\"C:\\\\out \\\"x\\\".pdf\"}");
  // The extension is added, not swapped, so the name keeps its .tmp part.
  EXPECT_EQ(png_name_of(L"C:\\T\\vlpA1.tmp"), L"C:\\T\\vlpA1.tmp.png");
}

TEST(CaptureText, FindWindowAndResultShapes) {
  EXPECT_EQ(find_window_of("q12"), "main");
  EXPECT_EQ(find_window_of("w2:5"), "w2");
  // The first colon ends the window name; an id without one belongs to "main".
  EXPECT_EQ(find_window_of("a:b:1"), "a");
  EXPECT_EQ(find_window_of(""), "main");
  const std::string hit = "{\"found\":true,\"matches\":5,\"activeMatch\":2}";
  EXPECT_EQ(find_answer(true, hit), hit);
  EXPECT_EQ(find_answer(true, "{\"found\":true}"), "{\"found\":true}");
  for (const char* empty : {"", "null"}) EXPECT_EQ(find_answer(true, empty), "{\"found\":false}") << empty;
  // A failed call wins over its text: even a valid hit is answered as not found.
  EXPECT_EQ(find_answer(false, hit), "{\"found\":false}");
}

}  // namespace
}  // namespace vorlix::services::capture
