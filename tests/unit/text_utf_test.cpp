// The conversions run on the host stand-in and on Windows; both must agree.
#include <gtest/gtest.h>

#include "text/text.h"

using namespace vorlix::text;

TEST(Utf, RoundTripsValidText) {
  std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
  std::wstring w = utf8_to_utf16(s);
  EXPECT_EQ(w, (std::wstring{L'a', 0xE9, 0x20AC, 0xD83D, 0xDE00, L'z'}));
  EXPECT_EQ(utf16_to_utf8(w), s);
  EXPECT_EQ(utf8_to_utf16(""), L"");
  EXPECT_EQ(utf16_to_utf8(L""), "");
  EXPECT_EQ(utf8_to_utf16(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
}

TEST(Utf, MalformedUtf8BecomesReplacement) {
  const wchar_t R = 0xFFFD;
  struct { std::string in; std::wstring out; } cases[] = {
      {"\xFF", {R}},
      {"a\x80z", {L'a', R, L'z'}},
      {"\xC3", {R}},                        // truncated at the end
      {"\xC3z", {R, L'z'}},
      {"\xE2\x82z", {R, L'z'}},             // truncated three-byte sequence
      {"\xC0\xAF", {R, R}},                 // overlong
      {"\xED\xA0\x80", {R, R}},             // encoded surrogate
      {"\xF4\x90\x80\x80", {R, R, R}},      // beyond U+10FFFF
      {"\xE0\x80\x80", {R, R}},             // overlong three-byte form
      {"\xE1\x80\xC0", {R, R}},             // bad third byte is not swallowed
      {"\xF0\x90\x80z", {R, L'z'}},
      {"\xFE\xFF", {R, R}},
      {"\xED\x9F\xBF\xF4\x8F\xBF\xBF", {0xD7FF, 0xDBFF, 0xDFFF}},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_utf16(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(Utf, UnpairedSurrogatesBecomeReplacement) {
  std::string R = "\xEF\xBF\xBD";
  EXPECT_EQ(utf16_to_utf8(std::wstring{0xD800}), R);
  EXPECT_EQ(utf16_to_utf8(std::wstring{L'a', 0xDC00, L'b'}), "a" + R + "b");
  EXPECT_EQ(utf16_to_utf8(std::wstring{0xDC00, 0xD800}), R + R);
  EXPECT_EQ(utf16_to_utf8(std::wstring{0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
}

TEST(Utf, CutNeverSplitsASurrogatePair) {
  const wchar_t hi = 0xD83D, lo = 0xDE00;  // U+1F600
  struct { std::wstring in; std::size_t max; std::wstring out; } cases[] = {
      {L"abc", 5, L"abc"},                         // shorter: unchanged
      {L"abc", 3, L"abc"},                         // exactly the size
      {L"abcd", 3, L"abc"},
      {{L'a', L'b', hi, lo}, 3, L"ab"},            // the pair would be split: both go
      {{L'a', hi, lo, L'b'}, 3, {L'a', hi, lo}},   // the pair fits whole
      {{hi, lo}, 1, L""},
      {L"abc", 0, L""},
  };
  for (const auto& c : cases) {
    const std::wstring got = cut_utf16(c.in, c.max);
    EXPECT_EQ(got, c.out) << "max " << c.max;
    EXPECT_EQ(utf16_to_utf8(got).find("\xEF\xBF\xBD"), std::string::npos) << "max " << c.max;
  }
}
