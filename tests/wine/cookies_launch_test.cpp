// COOKIES against the stand-in's cookie store, through a launched main window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "launch_fixture.h"

using namespace vorlix::testing;

namespace {

struct cookie_launcher : normal_launcher {
  std::string ask(const std::string& id, const std::string& args) {
    send("COOKIES " + id + " " + args);
    auto got = server.read_until("GOT " + id + " ", launch_wait);
    return got ? got->substr(5 + id.size()) : "(no answer)";
  }
};

}  // namespace

TEST(CookiesLaunch, SetGetDeleteWithAttributes) {
  cookie_launcher l;
  // The wire carries two backslashes, which the launcher unescapes to one in the store; the expiry
  // goes in as 1700000000500 milliseconds and is stored as 1700000000.5 seconds.
  EXPECT_EQ(l.ask("c1", "set\tsid\tv\\\\1\t.x.test\t/app\t1700000000500\t1\t1\tstrict"), R"j({"ok":true})j");
  EXPECT_EQ(l.ask("c2", "set\tplain\tp\tx.test"), R"j({"ok":true})j");

  // What the store holds: seconds, flags and kinds as set; a missing path is the root.
  auto store = l.call(R"j({"op":"cookies"})j")["cookies"];
  // Stops the test on a wrong count, because the checks below index both entries and rely on the
  // order they were set in.
  ASSERT_EQ(store.size(), 2u);
  EXPECT_EQ(store[0]["value"].str(), "v\\1");
  EXPECT_DOUBLE_EQ(store[0]["expires"].number(), 1700000000.5);
  EXPECT_TRUE(store[0]["secure"].boolean());
  EXPECT_TRUE(store[0]["httpOnly"].boolean());
  EXPECT_EQ(store[0]["sameSite"].str(), "strict");
  EXPECT_TRUE(store[1]["expires"].is_null());
  EXPECT_FALSE(store[1]["secure"].boolean() || store[1]["httpOnly"].boolean());

  const std::string sid =
      R"j({"name":"sid","value":"v\\1","domain":".x.test","path":"/app","expires":1700000000500,"secure":true,"httpOnly":true,"sameSite":"strict"})j";
  const std::string plain =
      R"j({"name":"plain","value":"p","domain":"x.test","path":"/","expires":null,"secure":false,"httpOnly":false,"sameSite":"lax"})j";
  EXPECT_EQ(l.ask("c3", "get"), R"j({"ok":true,"cookies":[)j" + sid + "," + plain + "]}");
  // Only plain fits: sid is secure and limited to /app, while this address is http at the root.
  EXPECT_EQ(l.ask("c4", "get\thttp://x.test/"), R"j({"ok":true,"cookies":[)j" + plain + "]}");
  // Only sid fits: .x.test covers the www host and /app covers /app/a, whereas plain belongs to
  // x.test alone.
  EXPECT_EQ(l.ask("c5", "get\thttps://www.x.test/app/a"), R"j({"ok":true,"cookies":[)j" + sid + "]}");

  // A cookie the page's response set reads the same way.
  l.call(R"j({"op":"setCookie","name":"fromPage","value":"1","domain":"y.test","sameSite":"none"})j");
  EXPECT_NE(l.ask("c6", "get\thttps://y.test/").find(R"j("name":"fromPage")j"), std::string::npos);

  // Byte for byte: the domain without its leading dot matches nothing.
  EXPECT_EQ(l.ask("c7", "delete\tsid\tx.test\t/app"), R"j({"ok":true,"removed":0})j");
  EXPECT_EQ(l.ask("c8", "delete\tsid\t.x.test\t/app"), R"j({"ok":true,"removed":1})j");
  // Three cookies were stored, sid, plain and fromPage, and the one delete that matched leaves
  // two.
  EXPECT_EQ(l.call(R"j({"op":"cookies"})j")["cookies"].size(), 2u);
  EXPECT_EQ(l.quit(), 0u);
}

TEST(CookiesLaunch, Errors) {
  cookie_launcher l;
  // Operation names are case-sensitive, so upper-case GET is unknown.
  EXPECT_EQ(l.ask("e1", "GET"), R"j({"ok":false,"error":"bad cookies op"})j");
  EXPECT_EQ(l.ask("e2", "remove\ta"), R"j({"ok":false,"error":"bad cookies op"})j");
  EXPECT_EQ(l.ask("e3", "set\t\tvalue\tx.test"), R"j({"ok":false,"error":"invalid cookie"})j");
  // Four outcomes for the four requests that follow, two gets and two deletes. The deletes report
  // GetCookies too, because they list the cookies before removing one.
  l.call(R"j({"op":"cookieOutcomes","outcomes":["fail","error","fail","error"]})j");
  EXPECT_EQ(l.ask("e4", "get"), R"j({"ok":false,"error":"GetCookies failed"})j");
  EXPECT_EQ(l.ask("e5", "get"), R"j({"ok":false,"error":"GetCookies failed"})j");
  EXPECT_EQ(l.ask("e6", "delete\ta\tb\tc"), R"j({"ok":false,"error":"GetCookies failed"})j");
  EXPECT_EQ(l.ask("e7", "delete\ta\tb\tc"), R"j({"ok":false,"error":"GetCookies failed"})j");
  // The queued outcomes are used up, so the store answers again; it is empty, as the refused set
  // in e3 stored nothing.
  EXPECT_EQ(l.ask("e8", "get"), R"j({"ok":true,"cookies":[]})j");
  EXPECT_EQ(l.quit(), 0u);
}
