#include <gtest/gtest.h>

#include <stdexcept>

#include "text/text.h"

using namespace vorlix::text;

TEST(JsonQuote, EscapesAndPassesBytes) {
  struct { std::string in, out; } cases[] = {
      {"", "\"\""},
      {std::string("a\tb\x01", 4), "\"a\\tb\\u0001\""},
      {"\xC3\xA9", "\"\xC3\xA9\""},  // UTF-8 bytes unchanged
      {"\r\n\"\\/", "\"\\r\\n\\\"\\\\/\""},
      {"\b\f\x1f\x7f", "\"\\u0008\\u000c\\u001f\x7f\""},
      {std::string("a\0b", 3), "\"a\\u0000b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(json_quote(c.in), c.out) << c.in;
}

TEST(XmlEscape, FiveEntities) {
  EXPECT_EQ(xml_escape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
  EXPECT_EQ(xml_escape("plain \xC3\xA9"), "plain \xC3\xA9");
}

// Every C0 control: TAB, LF and CR stay in element text and become character references
// in attribute values; the others cannot be written in XML 1.0 at all.
TEST(XmlEscape, EveryControlCharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  for (int c = 0; c < 0x20; ++c) {
    SCOPED_TRACE(c);
    const std::string in = "a" + std::string(1, static_cast<char>(c)) + "b";
    std::string text = "a" + fffd + "b", attribute = text;
    if (c == '\t') text = in, attribute = "a&#9;b";
    if (c == '\n') text = in, attribute = "a&#10;b";
    if (c == '\r') text = in, attribute = "a&#13;b";
    EXPECT_EQ(xml_escape(in), text);
    EXPECT_EQ(xml_attribute_escape(in), attribute);
  }
}

TEST(XmlEscape, NoncharactersAndWhatLooksLikeThem) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct { std::string in, out; } cases[] = {
      {"\xEF\xBF\xBE", fffd},                      // U+FFFE
      {"x\xEF\xBF\xBFy", "x" + fffd + "y"},         // U+FFFF
      {fffd, fffd},                                 // U+FFFD itself stays
      {"\xEF\xBF\xBC", "\xEF\xBF\xBC"},            // U+FFFC stays
      {"\xEF\xBF", "\xEF\xBF"},                    // cut short: copied as it is
      {"\x7F\xC2\x85", "\x7F\xC2\x85"},            // DEL and C1 controls are allowed
      {"<\x1b>", "&lt;" + fffd + "&gt;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xml_escape(c.in), c.out) << c.in;
    EXPECT_EQ(xml_attribute_escape(c.in), c.out) << c.in;
  }
  EXPECT_EQ(xml_attribute_escape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
}

TEST(FileUrl, PathsBecomeFileUrls) {
  // Escaping works per byte, so a two-byte character becomes two percent groups. Input that
  // already is a URL is not recognised and gets the prefix again.
  struct { std::string in, out; } cases[] = {
      {"C:\\Apps\\My App\\index.html", "file:///C:/Apps/My%20App/index.html"},
      // A UNC path keeps the slash that marks a server: file:////server is \\server.
      {"\\\\server\\share\\a.txt", "file:////server/share/a.txt"},
      {"", "file:///"},
      {"/tmp/x", "file:///tmp/x"},
      {"C:\\a#b%c?d", "file:///C:/a%23b%25c%3Fd"},
      {"C:\\\xC3\xA9.html", "file:///C:/%C3%A9.html"},
      {"a-._~!$&'()*+,;=@:z", "file:///a-._~!$&'()*+,;=@:z"},
      {"file:///C:/x.html", "file:///file:///C:/x.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(file_url_of(c.in), c.out) << c.in;
}

TEST(WireUnescape, Escapes) {
  // Escapes are read once, left to right: two backslashes and an n give a backslash and an n, not
  // a line feed. An unknown escape loses its backslash, but one at the very end stays.
  struct { std::string in, out; } cases[] = {
      {"a\\nb", "a\nb"},
      {"a\\\\nb", "a\\nb"},
      {"\\r\\t\\n", "\r\t\n"},
      {"\\x\\\"", "x\""},
      {"end\\", "end\\"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(wire_unescape(c.in), c.out) << c.in;
}

TEST(TabSplit, KeepsEmptyFields) {
  using v = std::vector<std::string>;
  // There is one field more than there are tabs, so even empty text yields one empty field.
  EXPECT_EQ(tab_split(""), v{""});
  EXPECT_EQ(tab_split("a\t\tb"), (v{"a", "", "b"}));
  EXPECT_EQ(tab_split("\t"), (v{"", ""}));
  EXPECT_EQ(tab_split("a\\tb"), v{"a\\tb"});  // escapes stay as they are
}

TEST(NextWord, UpToSpaceOrEnd) {
  EXPECT_EQ(next_word("RET 12 0 x", 4), "12");
  EXPECT_EQ(next_word("abc", 1), "bc");
  // A start equal to the length is still valid and gives an empty word; one further throws.
  EXPECT_EQ(next_word("abc", 3), "");
  EXPECT_EQ(next_word("a  b", 1), "");
  EXPECT_THROW(next_word("abc", 4), std::out_of_range);
}

TEST(CmdlineQuote, InverseOfArgvSplitting) {
  // Backslashes are doubled only before a quote, including the closing one. For a\"b that makes
  // two, plus one to escape the quote: three in all.
  struct { std::wstring in, out; } cases[] = {
      {L"plain", L"plain"},
      {L"", L"\"\""},
      {L"C:\\My Dir\\", L"\"C:\\My Dir\\\\\""},
      {L"a\"b", L"\"a\\\"b\""},
      {L"a\\\"b", L"\"a\\\\\\\"b\""},
      {L"tab\there", L"\"tab\there\""},
      {L"C:\\no\\spaces\\", L"C:\\no\\spaces\\"},
      {L"a\\\\b c", L"\"a\\\\b c\""},  // backslashes not before a quote stay single
  };
  for (const auto& c : cases) EXPECT_EQ(cmdline_quote(c.in), c.out);
}

TEST(VersionComponents, DottedText) {
  using a = std::array<std::uint32_t, 4>;
  // A part that does not start with a digit or does not fit 32 bits counts as 0, so 4294967296 is
  // neither wrapped nor capped. Missing parts are 0 and a fifth is dropped.
  struct { std::wstring in; a out; } cases[] = {
      {L"120.0.2210.91", a{120, 0, 2210, 91}},
      {L"1.2", a{1, 2, 0, 0}},
      {L"", a{0, 0, 0, 0}},
      {L"1.2.3.4.5", a{1, 2, 3, 4}},
      {L"x.-3.7beta.4294967296", a{0, 0, 7, 0}},
      {L"4294967295..9", a{4294967295u, 0, 9, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(version_components(c.in), c.out);
}

TEST(MenuSafe, DoublesAmpersandsOrFallsBack) {
  EXPECT_EQ(menu_safe_utf16("Save & Quit", L"x"), L"Save && Quit");
  EXPECT_EQ(menu_safe_utf16("&&", L"x"), L"&&&&");
  EXPECT_EQ(menu_safe_utf16("", L"Fallback"), L"Fallback");
  EXPECT_EQ(menu_safe_utf16("\xC3\xA9", L""), L"\u00e9");
}

TEST(WireNumbers, Atoi) {
  // Values out of range stop at the int limits. The minimum is written as a subtraction because
  // 2147483648 alone does not fit an int.
  struct { std::string in; int out; } cases[] = {
      {"42", 42},       {"  -7x", -7},       {"+3", 3},         {"", 0},
      {"abc", 0},       {"-", 0},            {"\t12 13", 12},   {"99999999999", 2147483647},
      {"-2147483648", -2147483647 - 1},      {"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(wire_atoi(c.in), c.out) << c.in;
}

TEST(WireNumbers, Atof) {
  EXPECT_DOUBLE_EQ(wire_atof("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(wire_atof(" -0.25px"), -0.25);
  EXPECT_DOUBLE_EQ(wire_atof("x"), 0.0);
  EXPECT_DOUBLE_EQ(wire_atof(""), 0.0);
}

TEST(WireNumbers, ScanPairKeepsDefaultsItDoesNotReach) {
  struct { std::string in; char sep; int a, b; } cases[] = {
      {"800 600", ' ', 800, 600},
      {"800", ' ', 800, 640},
      {"", ' ', 960, 640},
      {"x 5", ' ', 960, 640},
      {"10-20", ' ', 10, -20},
      {"  3\t 4", ' ', 3, 4},
      {"1024x768", 'x', 1024, 768},
      {"1024x768 trailing", 'x', 1024, 768},
      {"800", 'x', 800, 640},
      {"abc", 'x', 960, 640},
      {"800X600", 'x', 800, 640},
      {"800 x600", 'x', 800, 640},
      {"800x 600", 'x', 800, 600},
      {"800xabc", 'x', 800, 640},
  };
  for (const auto& c : cases) {
    // Set afresh for each case, because scan_pair leaves a value it does not reach untouched and
    // an earlier result would otherwise show through.
    int a = 960, b = 640;
    scan_pair(c.in, c.sep, a, b);
    EXPECT_EQ(a, c.a) << c.in;
    EXPECT_EQ(b, c.b) << c.in;
  }
}
