// The JSON reader the client parses every browser message with; its strings are read in
// runs, so escapes at the edges of a run matter.
#include <gtest/gtest.h>

#include <string>

#include "json_lite.h"

namespace json = vorlix::standin::json;

namespace {

TEST(JsonLite, StringsWithEscapesAnywhere) {
  struct { const char* text; std::string value; } cases[] = {
      {R"("")", ""},
      {R"("plain")", "plain"},
      {R"("\"")", "\""},
      {R"("a\\b")", "a\\b"},
      {R"("\n at start")", "\n at start"},
      {R"("at end\t")", "at end\t"},
      {R"("\u00e9\u4e2d\ud83d\ude00")", "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80"},
      {"\"raw \xc3\xa9 utf-8\"", "raw \xc3\xa9 utf-8"},
  };
  for (const auto& c : cases) {
    bool ok = false;
    json::value v = json::parse(c.text, &ok);
    ASSERT_TRUE(ok) << c.text;
    EXPECT_EQ(v.str(), c.value) << c.text;
    // Quoting the value and parsing it again must give it back, even where quote() chooses another
    // spelling than the text above.
    EXPECT_EQ(json::parse(json::quote(c.value)).str(), c.value) << c.text;
  }
}

TEST(JsonLite, BrokenStringsFail) {
  for (const char* bad : {"\"unterminated", "\"bad \\x escape\"", "\"tab\there\"", "\"\\u12\"", "\"ends in \\"}) {
    // Starts as true, so the parser has to write the failure itself.
    bool ok = true;
    EXPECT_TRUE(json::parse(bad, &ok).is_null()) << bad;
    EXPECT_FALSE(ok) << bad;
  }
}

TEST(JsonLite, QuoteEscapesControlCharactersOnly) {
  EXPECT_EQ(json::quote(std::string("a\"b\\c\x01\n\xc3\xa9", 9)), "\"a\\\"b\\\\c\\u0001\\n\xc3\xa9\"");
}

TEST(JsonLite, LargeStringMemberIsKeptWhole) {
  std::string big(5 * 1024 * 1024, 'Q');
  // Splits the 5 MiB string into a run of 100 characters and a very long one.
  big[100] = '"';  // one escape inside
  json::value v = json::parse("{\"params\":{\"data\":" + json::quote(big) + "},\"id\":3}");
  EXPECT_EQ(v["params"]["data"].str(), big);
  // Reading the member after the big string shows that parsing resumed at the right place.
  EXPECT_EQ(v["id"].integer(), 3);
}

}  // namespace
