/*
 * Pins the text at both ends of the cookie service. One group of tests turns cookie records and
 * counts into exact one-line JSON answers; the other parses tab-separated request lines into an
 * operation plus its get, set or delete fields. Times are seconds in a record and milliseconds on
 * the wire, so both directions are checked with the same half second.
 */
#include <gtest/gtest.h>

#include <limits>

#include "services/cookies/cookie_json.h"
#include "services/cookies/cookie_request.h"

using namespace vorlix::services::cookies;

TEST(CookieJson, ObjectInKeyOrder) {
  cookie c{"sid", "a\"b", ".x.test", "/", 1700000000.5, false, true, true, 2};
  EXPECT_EQ(cookie_object(c),
            R"j({"name":"sid","value":"a\"b","domain":".x.test","path":"/","expires":1700000000500,)j"
            R"j("secure":true,"httpOnly":true,"sameSite":"strict"})j");
  // The sixth initialiser marks a session cookie: it makes expires null although the seconds field
  // holds 5.
  cookie s{"t", "", "x.test", "/p", 5, true, false, false, 1};
  EXPECT_EQ(cookie_object(s),
            R"j({"name":"t","value":"","domain":"x.test","path":"/p","expires":null,)j"
            R"j("secure":false,"httpOnly":false,"sameSite":"lax"})j");
}

TEST(CookieJson, ExpiryAndSameSiteEdges) {
  auto exp = [](double seconds) { return expires_ms(cookie{"n", "", "d", "/", seconds, false}); };
  // A negative or NaN time means no expiry, while 0 is a real time and stays 0.
  EXPECT_EQ(exp(-1), std::nullopt);
  EXPECT_EQ(exp(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(exp(0), 0);
  EXPECT_EQ(exp(1.0019), 1001);  // truncated, not rounded
  // 1e300 seconds does not fit a 64-bit count of milliseconds, so the result is clamped to the
  // largest value.
  EXPECT_EQ(exp(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(exp(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int64_t>::max());
  for (int kind : {0, 3, -1, 99}) {
    cookie c{"n", "", "d", "/", -1, true, false, false, kind};
    EXPECT_NE(cookie_object(c).find(R"j("sameSite":"none")j"), std::string::npos) << kind;
  }
  EXPECT_EQ(cookies_answer({}), R"j({"ok":true,"cookies":[]})j");
  EXPECT_EQ(cookies_answer({"{}", "{}"}), R"j({"ok":true,"cookies":[{},{}]})j");
  EXPECT_EQ(removed_answer(0), R"j({"ok":true,"removed":0})j");
}

TEST(CookieRequest, Operations) {
  EXPECT_EQ(parse_cookies_request("get").op, cookie_op::get);
  // The C++ literal puts a real tab after "get" but a backslash and a t inside the URL, so fields
  // are split first and unescaped afterwards.
  EXPECT_EQ(parse_cookies_request("get\thttps://x.test/a\\tb").url, "https://x.test/a\tb");
  for (const char* w : {"GET", "Set", "del", "", "get "}) EXPECT_EQ(parse_cookies_request(w).op, cookie_op::unknown) << w;

  auto s = parse_cookies_request("set\tsid\tv\\\\1\t.x.test\t/\t1700000000500\t1\t1\tstrict").set;
  EXPECT_EQ(s.name, "sid");
  EXPECT_EQ(s.value, "v\\1");
  EXPECT_EQ(s.domain, ".x.test");
  EXPECT_EQ(s.path, "/");
  ASSERT_TRUE(s.expires_seconds);
  EXPECT_DOUBLE_EQ(*s.expires_seconds, 1700000000.5);
  EXPECT_TRUE(s.secure && s.http_only);
  EXPECT_EQ(s.site, same_site::strict);

  // Only name, value and domain: no path, no expiry, neither flag, the engine's same-site.
  auto bare = parse_cookies_request("set\tn\tv\tx.test").set;
  EXPECT_EQ(bare.path, "");
  EXPECT_FALSE(bare.expires_seconds);
  EXPECT_FALSE(bare.secure || bare.http_only);
  EXPECT_FALSE(bare.site);
  // A flag is set by "1", not by "true", and same-site words are case-sensitive.
  EXPECT_FALSE(parse_cookies_request("set\tn\tv\tx\t/\t\ttrue\tyes\tLax").set.secure);
  EXPECT_FALSE(parse_cookies_request("set\tn\tv\tx\t/\t\ttrue\tyes\tLax").set.site);
}

TEST(CookieRequest, DeleteMatchesByteForByte) {
  auto d = parse_cookies_request("delete\tsid\tx.test\t/").del;
  EXPECT_TRUE(d.matches("sid", "x.test", "/"));
  EXPECT_FALSE(d.matches("sid", ".x.test", "/"));
  EXPECT_FALSE(d.matches("SID", "x.test", "/"));
  EXPECT_FALSE(d.matches("sid", "x.test", ""));
  // Missing fields become empty strings that must match exactly; they are not wildcards.
  auto empty = parse_cookies_request("delete\tsid").del;
  EXPECT_TRUE(empty.matches("sid", "", ""));
  EXPECT_FALSE(empty.matches("sid", "x.test", "/"));
}
