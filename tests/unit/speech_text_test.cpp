// SAY's fields and rate, and the VOICES answer.
#include <gtest/gtest.h>

#include <limits>

#include "services/speech/speech_text.h"

namespace vorlix::services::speech {
namespace {

TEST(SpeechText, SayFieldsAreUnescapedAndTheRateReadLikeAtof) {
  // The tabs are real and separate the fields, while \\n is a backslash and an n that unescaping
  // turns into a line break. Splitting therefore has to come before unescaping.
  auto s = parse_say("two\\nlines\tHKEY\\\\Voice\t0.75x");
  EXPECT_EQ(s.text, "two\nlines");
  EXPECT_EQ(s.voice, "HKEY\\Voice");
  EXPECT_DOUBLE_EQ(s.rate, 0.75);
  auto bare = parse_say("hello");
  EXPECT_EQ(bare.text, "hello");
  EXPECT_EQ(bare.voice, "");
  EXPECT_EQ(bare.rate, 0);
  // Text that is no number reads as 0, which sapi_rate below answers with no value.
  EXPECT_EQ(parse_say("a\t\tabc").rate, 0);
}

TEST(SpeechText, RateMapsOntoSapiSteps) {
  // The rows fit (rate - 0.5) * 20, cut toward zero and limited to 10: 0.74 gives 4.8, so 4, and
  // 0.01 gives -9.8, so -9. Infinity must be limited before the conversion to long.
  const std::pair<double, long> rows[] = {{0.5, 0}, {1.0, 10}, {0.25, -5}, {0.01, -9}, {0.74, 4},
                                          {3.0, 10}, {std::numeric_limits<double>::infinity(), 10}};
  for (auto [rate, want] : rows) EXPECT_EQ(sapi_rate(rate), want) << rate;
  for (double keep : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) EXPECT_FALSE(sapi_rate(keep)) << keep;
}

TEST(SpeechText, VoicesAnswerKeepsOrderAndQuotes) {
  EXPECT_EQ(voices_answer({}), "{\"ok\":true,\"voices\":[]}");
  EXPECT_EQ(voices_answer({{"HKEY_LOCAL_MACHINE\\V\\A", "Anna \"A\"", "409"}, {"B", "", ""}}),
            "{\"ok\":true,\"voices\":[{\"id\":\"HKEY_LOCAL_MACHINE\\\\V\\\\A\",\"name\":\"Anna \\\"A\\\"\","
            "\"lang\":\"409\",\"quality\":\"default\"},{\"id\":\"B\",\"name\":\"\",\"lang\":\"\","
            "\"quality\":\"default\"}]}");
}

}  // namespace
}  // namespace vorlix::services::speech
