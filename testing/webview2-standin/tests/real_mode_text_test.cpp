// The portable texts of the real-browser mode: file URLs both ways, the page's message
// framing, script results and the one escaper.
#include <gtest/gtest.h>

#include "real/browser_url.h"
#include "real/page_script.h"

namespace vorlix::standin::real {
namespace {

// The roots overlap on purpose: every path under C:'s root is also under Z:'s "/". The space in
// the second root tests encoding, as roots are plain paths and URLs are not.
const std::vector<drive_root> drives = {{'Z', "/"}, {'C', "/home/u/my prefix/drive_c/"}};

// Covers a lower-case drive letter, a query and fragment carried along, and a root whose space
// must become %20 while a %20 already in the URL is not encoded again.
TEST(BrowserUrl, DrivesMapBothWays) {
  struct row {
    const char* launcher;
    const char* browser;
  } rows[] = {
      {"file:///Z:/tmp/a.html", "file:///tmp/a.html"},
      {"file:///z:/tmp/a%20b.html?x=1#top", "file:///tmp/a%20b.html?x=1#top"},
      {"file:///C:/users/app/index.html", "file:///home/u/my%20prefix/drive_c/users/app/index.html"},
      {"file:///Z:/", "file:///"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(to_browser_url(r.launcher, drives), r.browser) << r.launcher;
  }
  // The way back always gives an upper-case letter, so a URL that began with "z:" does not return
  // exactly as it was.
  EXPECT_EQ(from_browser_url("file:///tmp/a.html", drives), "file:///Z:/tmp/a.html");
  EXPECT_EQ(from_browser_url("file:///tmp/a%20b.html?x=1#top", drives), "file:///Z:/tmp/a%20b.html?x=1#top");
  // The longer root wins: a path inside the prefix's drive_c is on C:.
  EXPECT_EQ(from_browser_url("file:///home/u/my%20prefix/drive_c/users/app/index.html", drives),
            "file:///C:/users/app/index.html");
  // The root itself, here without its closing slash, still counts as C: and not as a folder on Z:.
  EXPECT_EQ(from_browser_url("file:///home/u/my%20prefix/drive_c", drives), "file:///C:/");
  EXPECT_EQ(from_browser_url("file:///", drives), "file:///Z:/");
}

// Each of these misses one condition: another scheme, a drive with no root, a server name, or no
// slash after the colon. The first has "/Z:/" in its path, which must not be enough.
TEST(BrowserUrl, OtherUrlsPassUnchanged) {
  for (const char* url : {"https://example.com/Z:/x", "about:blank", "data:text/html,hi", "file:///D:/unknown.html",
                          "file://server/share/x", "file:///Z:x", "notaurl"}) {
    EXPECT_EQ(to_browser_url(url, drives), url);
  }
  EXPECT_EQ(from_browser_url("https://example.com/tmp", drives), "https://example.com/tmp");
  // With no root for "/", a path outside C:'s folder has no drive and stays as it is.
  EXPECT_EQ(from_browser_url("file:///tmp/x", {{'C', "/home/u/drive_c/"}}), "file:///tmp/x");
  // Backslashes count as separators and come out as slashes, so this URL is mapped although the
  // test is about those left alone.
  EXPECT_EQ(to_browser_url("file:///Z:\\tmp\\a.html", drives), "file:///tmp/a.html");
}

TEST(JsString, EscapesWhatCouldEndOrBreakTheLiteral) {
  EXPECT_EQ(js_string("plain"), "\"plain\"");
  EXPECT_EQ(js_string("a\"b\\c\nd\re\tf"), "\"a\\\"b\\\\c\\nd\\re\\tf\"");
  // Only "<" is escaped, which is enough to keep "</script>" from closing a script element around
  // the literal.
  EXPECT_EQ(js_string("</script>"), "\"\\u003c/script>\"");
  EXPECT_EQ(js_string(std::string("\x01\x7f", 2)), "\"\\u0001\\u007f\"");
  // These bytes are U+2028 and U+2029, which JavaScript treats as line ends and which older
  // engines reject inside a string literal.
  EXPECT_EQ(js_string("x\xe2\x80\xa8y\xe2\x80\xa9z"), "\"x\\u2028y\\u2029z\"");
  EXPECT_EQ(js_string("\xc3\xa9\xe2\x82\xac"), "\"\xc3\xa9\xe2\x82\xac\"");  // other UTF-8 stays
}

// The first character tells the kind: "s" for a string, "j" for JSON. A string also gets a JSON
// form, its text quoted and escaped again.
TEST(PageMessages, StringsAndJsonAsTheRuntimeGivesThem) {
  page_message m;
  ASSERT_TRUE(decode_message("shello \"you\"", m));
  EXPECT_TRUE(m.is_string);
  EXPECT_EQ(m.text, "hello \"you\"");
  EXPECT_EQ(m.json, "\"hello \\\"you\\\"\"");
  // Nothing after "s" is a valid empty string, whereas "j" alone is refused below because empty
  // text is not JSON.
  ASSERT_TRUE(decode_message("s", m));
  EXPECT_EQ(m.text, "");
  EXPECT_EQ(m.json, "\"\"");
  ASSERT_TRUE(decode_message("j{\"a\":[1,2]}", m));
  EXPECT_FALSE(m.is_string);
  EXPECT_EQ(m.json, "{\"a\":[1,2]}");
  for (const char* bad : {"", "x{}", "j{", "j"}) EXPECT_FALSE(decode_message(bad, m)) << bad;
}

// The typeof check makes the script do nothing in a page without the receiving function. The
// apostrophe stays bare because the literal uses double quotes.
TEST(PageMessages, DeliverScriptQuotesTheText) {
  EXPECT_EQ(deliver_script(true, "a'b\"</x>"),
            "typeof window.__vorlixStandinDeliver === 'function' && window.__vorlixStandinDeliver('s', "
            "\"a'b\\\"\\u003c/x>\");");
  // JSON also travels as a quoted string, not as an object literal, so both kinds pass through the
  // same escaper.
  EXPECT_NE(deliver_script(false, "{\"k\":1}").find("('j', \"{\\\"k\\\":1}\")"), std::string::npos);
  EXPECT_NE(webview_script("bind\"x").find("var name = \"bind\\\"x\";"), std::string::npos);
}

// Numbers must read as JavaScript prints them: 0.00001 stays decimal, while 1e21 gains a plus
// sign. Values without a JSON form, such as undefined, functions and NaN, become null, and so does
// a script that threw.
TEST(ScriptResults, AsExecuteScriptReportsThem) {
  struct row {
    const char* answer;
    const char* result;
  } rows[] = {
      {R"({"result":{"type":"number","value":42,"description":"42"}})", "42"},
      {R"({"result":{"type":"number","value":0.1}})", "0.1"},
      {R"({"result":{"type":"number","value":-2.5e-7}})", "-2.5e-7"},
      {R"({"result":{"type":"number","value":0.00001}})", "0.00001"},
      {R"({"result":{"type":"number","value":1e21}})", "1e+21"},
      {R"({"result":{"type":"number","value":123456789012}})", "123456789012"},
      {R"({"result":{"type":"number","value":1.5e300}})", "1.5e+300"},
      {R"({"result":{"type":"string","value":"a\"b\n"}})", "\"a\\\"b\\n\""},
      {R"({"result":{"type":"object","value":{"b":[1,"x",null,true],"a":{}}}})", "{\"b\":[1,\"x\",null,true],\"a\":{}}"},
      {R"({"result":{"type":"undefined"}})", "null"},
      {R"({"result":{"type":"object","subtype":"null","value":null}})", "null"},
      {R"({"result":{"type":"function","value":{}}})", "null"},
      {R"({"result":{"type":"number","unserializableValue":"NaN"}})", "null"},
      {R"({"result":{"type":"number","unserializableValue":"-0"}})", "0"},
      {R"({"result":{"type":"object","subtype":"error"},"exceptionDetails":{"text":"Uncaught"}})", "null"},
      {R"({"result":{"type":"boolean","value":false}})", "false"},
  };
  for (const auto& r : rows) {
    bool parsed = false;
    json::value v = json::parse(r.answer, &parsed);
    // Stops at a row that is not valid JSON, so a typing mistake there is not taken for a wrong
    // result.
    ASSERT_TRUE(parsed) << r.answer;
    EXPECT_EQ(script_result(true, v), r.result) << r.answer;
  }
  // A command that failed as a whole also gives null, whatever its error says.
  EXPECT_EQ(script_result(false, json::parse(R"({"code":-32000,"message":"Object reference chain is too long"})")), "null");
}

// An empty text still gets a status, 16, which differs from the 0 given for the file error above
// it.
TEST(WebErrors, NetworkTextsMapToStatuses) {
  EXPECT_EQ(web_error_status("net::ERR_ABORTED"), web_error_operation_canceled);
  EXPECT_EQ(web_error_status("net::ERR_NAME_NOT_RESOLVED"), 13);
  EXPECT_EQ(web_error_status("net::ERR_CONNECTION_REFUSED"), 12);
  EXPECT_EQ(web_error_status("net::ERR_TIMED_OUT"), 7);
  EXPECT_EQ(web_error_status("net::ERR_FILE_NOT_FOUND"), 0);
  EXPECT_EQ(web_error_status(""), 16);
}

}  // namespace
}  // namespace vorlix::standin::real
