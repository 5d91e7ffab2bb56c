// NAV and NAVQ texts and the web error table.
#include <gtest/gtest.h>

#include "webviews/navigation/nav_events.h"

namespace vorlix::webviews::navigation {
namespace {

// Quotes in the window name and the URL are escaped, so the text after NAV stays valid JSON. The
// error key appears only when an error is passed.
TEST(NavigationEvents, ValuesAreJsonStringsAndOnlyReportedUrlsGiveAnEvent) {
  EXPECT_EQ(nav_event("a\"b", "start", "https://x/?q=\"1\""),
            "NAV {\"window\":\"a\\\"b\",\"kind\":\"start\",\"url\":\"https://x/?q=\\\"1\\\"\"}");
  EXPECT_EQ(nav_event("w", "fail", "", std::string_view("timeout")),
            "NAV {\"window\":\"w\",\"kind\":\"fail\",\"url\":\"\",\"error\":\"timeout\"}");
  for (const char* url : {"data:text/plain,x", "blob:https://a/1", "about:srcdoc", "HTTP://A/", "ftp://a/"})
    EXPECT_FALSE(nav_event("w", "start", url)) << url;
  // The last field is empty here, yet the tab before it stays, so the number of fields is
  // constant.
  EXPECT_EQ(navq_event("n3", "w1", "https://a/", ""), "NAVQ n3 w1\thttps://a/\t");
}

// A status without a text of its own falls back to its number, negative ones included.
TEST(NavigationEvents, WebErrorTable) {
  struct row { int status; const char* text; };
  for (row r : {row{0, "web error 0"}, {1, "certificate error"}, {5, "certificate error"}, {6, "web error 6"},
                {7, "timeout"}, {8, "invalid server response"}, {10, "connection reset"},
                {11, "internet disconnected"}, {12, "cannot connect"}, {13, "host name not resolved"},
                {15, "web error 15"}, {-2, "web error -2"}})
    EXPECT_EQ(web_error_text(r.status), r.text) << r.status;
  // The policy tests use 9 and 14 to end an attempt without an event.
  EXPECT_TRUE(ignored_web_error(9));
  EXPECT_TRUE(ignored_web_error(14));
  EXPECT_FALSE(ignored_web_error(13));
}

}  // namespace
}  // namespace vorlix::webviews::navigation
