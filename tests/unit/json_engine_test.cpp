#include <gtest/gtest.h>

#include "webview/detail/json/json_escape.h"
#include "webview/detail/json/json_lookup.h"

using webview::detail::json_escape;
using webview::detail::json_lookup;
using webview::detail::json_unquote;

TEST(JsonEscape, EngineForm) {
  struct { std::string in; bool quotes; std::string out; } cases[] = {
      {"\v", true, "\"\\u000b\""},
      {"\f", true, "\"\\f\""},
      {"\b\t\n\r\"\\", false, "\\b\\t\\n\\r\\\"\\\\"},
      {std::string("\0\x1f", 2), false, "\\u0000\\u001f"},
      {"/\x7f\xC3\xA9", false, "/\x7f\xC3\xA9"},
      {"", true, "\"\""},
      {"", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(json_escape(c.in, c.quotes), c.out);
}

TEST(JsonLookup, ByKeyAtTopLevelOnly) {
  struct { std::string text, key; std::optional<std::string> out; } cases[] = {
      {R"({"a":{"b":1},"b":[2,3]})", "b", "[2,3]"},
      {R"({"id":"x1","method":"m","params":[1]})", "method", "\"m\""},
      {R"({"a": 12 , "b":true})", "a", "12"},
      {R"({"a":-1.5e3})", "a", "-1.5e3"},
      {R"({"a":null})", "a", "null"},
      {R"({"a":"1","a":"2"})", "a", "\"1\""},                 // first match wins
      {R"({"k":"b","b":5})", "b", "5"},                       // a value equal to the key is no key
      {R"({"a\"":1,"a":2})", "a", "2"},                       // raw compare, escapes not decoded
      {R"({"a\"":1})", "a\\\"", "1"},
      {R"({"x":"é","a":1})", "a", "1"},
      {R"({"a":1})", "b", std::nullopt},
      {R"({"a":1})", "", std::nullopt},
      {R"({"":7})", "", "7"},
      {R"({"a":)", "a", std::nullopt},                        // ends before the value
      {R"({"a":1)", "a", std::nullopt},                       // literal not terminated
      {R"({"a":"x)", "a", std::nullopt},
      {"", "a", std::nullopt},
      {R"({"a":1,"b":x})", "b", std::nullopt},                // bad byte in value state
      {R"({"a":"\q","b":1})", "b", std::nullopt},             // bad escape
      {"{\"a\":\"\x01\",\"b\":1}", "b", std::nullopt},        // control byte in a string
      {"{\"a\":\"\x80\",\"b\":1}", "b", std::nullopt},        // stray continuation byte
      {"{\"a\":\"\xC3z\",\"b\":1}", "b", std::nullopt},       // missing continuation byte
      {"{\"a\":\"\xF8\",\"b\":1}", "b", "1"},                 // 247-255 pass as characters
      {"{\"a\":tr\x7f,\"b\":1}", "b", std::nullopt},          // DEL inside a literal
      {"{\"a\":\"x\x7fy\",\"b\":1}", "b", "1"},              // DEL in a string is a character
      {"{\"a\":\"\x7f\"}", "a", "\"\x7f\""},
      {"{\"\x7f\":3}", "\x7f", "3"},
      {R"({"a":"\u0041\/","b":2})", "b", "2"},
      {R"(["b",9])", "b", "9"},                               // keys alternate in arrays too
  };
  for (const auto& c : cases) {
    auto got = json_lookup(c.text, c.key);
    std::optional<std::string> s = got ? std::optional<std::string>(std::string(*got)) : std::nullopt;
    EXPECT_EQ(s, c.out) << c.text << " key " << c.key;
  }
}

TEST(JsonLookup, ByIndex) {
  // Counting covers the outermost container, so the nested array in the second element adds
  // nothing. In an object the key takes index 0 and its value index 1.
  struct { std::string text; int index; std::optional<std::string> out; } cases[] = {
      {R"(["a",{"x":[1]},3])", 0, "\"a\""},
      {R"(["a",{"x":[1]},3])", 1, "{\"x\":[1]}"},
      {R"(["a",{"x":[1]},3])", 2, "3"},
      {R"(["a",{"x":[1]},3])", 3, std::nullopt},
      {R"(["a"])", -1, std::nullopt},
      {R"({"k":"v"})", 1, "\"v\""},   // object members count as key, value
      {"[]", 0, std::nullopt},
      {"5", 0, std::nullopt},           // a bare top-level value is at depth 0
  };
  for (const auto& c : cases) {
    auto got = json_lookup(c.text, c.index);
    std::optional<std::string> s = got ? std::optional<std::string>(std::string(*got)) : std::nullopt;
    EXPECT_EQ(s, c.out) << c.text << " index " << c.index;
  }
}

TEST(JsonLookup, ResultPointsIntoInput) {
  std::string text = R"({"a":[1,2]})";
  auto got = json_lookup(text, "a");
  ASSERT_TRUE(got);
  // The prefix {"a": is 5 characters long, so the value starts at offset 5. Since nothing is
  // copied, the text must outlive the result.
  EXPECT_EQ(got->data(), text.data() + 5);
  EXPECT_EQ(got->size(), 5u);
}

TEST(JsonUnquote, DecodesStringsPassesOtherValues) {
  struct { std::string text, key, out; } cases[] = {
      {R"({"a":"x\"y\\z\/\b\f\n\r\t"})", "a", "x\"y\\z/\b\f\n\r\t"},
      {R"({"a":"\u0041"})", "a", ""},
      {R"({"a":"ok\u0041"})", "a", ""},
      {R"({"a":12})", "a", "12"},
      {R"({"a":[1, "x"]})", "a", "[1, \"x\"]"},
      {R"({"a":{"b":null}})", "a", "{\"b\":null}"},
      {R"({"a":true})", "a", "true"},
      {R"({"a":""})", "a", ""},
      {R"({"a":1})", "missing", ""},
      {R"({"id":"x1","method":"__invoke","params":["{\"method\":\"m\"}"]})", "method", "__invoke"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_unquote(c.text, c.key), c.out) << c.text;
  // In the raw literal \t is a backslash and a letter, so the tab in the result comes from
  // decoding.
  EXPECT_EQ(json_unquote(R"(["a\tb",2])", 0), "a\tb");
  EXPECT_EQ(json_unquote(R"(["a\tb",2])", 1), "2");
  EXPECT_EQ(json_unquote(R"(["a\tb",2])", -1), "");
}
