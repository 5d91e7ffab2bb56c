// Declared rules: which pages may call the backend, be navigated to, open popups and
// read share files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/client_shim_for.h"
#include "bridge/policy/policy_book.h"
#include "page_scripts.h"

namespace vorlix::bridge::policy {
namespace {

TEST(OriginRules, RulesThatDoNotParseAreLeftOutAndNamed) {
  struct row {
    const char* text;
    std::size_t rules;
    std::size_t problems;
  };
  const row rows[] = {
      {"", 0, 0},
      {" ; ;", 0, 0},
      {"file:// calls", 1, 0},
      {"FILE:// calls navigate popups shares", 1, 0},
      {"https://app.example calls; http://127.0.0.1:8080 navigate", 2, 0},
      {"https://app.example/ calls", 1, 0},  // a trailing slash is still the origin
      {"https://*.app.example calls:notes.,app.", 1, 0},
      {"https://app.example", 1, 0},  // a rule that gives nothing
      {"app.example calls", 0, 1},
      {"https://app.example/path calls", 0, 1},
      {"https://user@app.example calls", 0, 1},
      {"https://app.*.example calls", 0, 1},
      {"https://*app.example calls", 0, 1},
      {"*://app.example calls", 0, 1},
      {"https:// calls", 0, 1},
      {"https://app.example:80x calls", 0, 1},
      {"https://app.example call", 0, 1},
      {"https://app.example calls:", 0, 1},
      {"https://app.example calls; https://b.example everything", 1, 1},
  };
  for (const row& r : rows) {
    std::vector<std::string> problems;
    origin_rules rules = origin_rules::parse(r.text, &problems);
    EXPECT_EQ(rules.size(), r.rules) << r.text;
    EXPECT_EQ(problems.size(), r.problems) << r.text;
  }
}

// The origin comes from the document's URL as the web view reports it; tricks in the URL
// do not lend a page another origin.
TEST(OriginRules, PagesMatchOnlyTheirOwnOrigin) {
  const origin_rules rules = origin_rules::parse(
      "file:// calls; https://app.example calls; https://*.apps.example calls; http://[::1]:8080 calls; "
      "http://app.example:8080 calls");
  struct row {
    const char* url;
    bool calls;
  };
  const row rows[] = {
      {"file:///C:/app/index.html", true},
      {"file://server/share/page.html", true},
      {"https://app.example/", true},
      {"https://app.example:443/x?y#z", true},
      {"https://APP.Example/x", true},
      {"https://app.example:444/", false},
      {"http://app.example/", false},
      {"http://app.example:8080/", true},
      {"https://app.example@evil.example/", false},
      {"https://evil.example/?https://app.example", false},
      {"https://evil.example/#app.example", false},
      {"https://app.example.evil.example/", false},
      {"https://evilapp.example/", false},
      {"https://app.example./", false},
      {"https://a.apps.example/", true},
      {"https://a.b.APPS.example/", true},
      {"https://apps.example/", false},
      {"https://xapps.example/", false},
      {"https://evil-apps.example/", false},  // ends with the host, but not after a dot
      {"https://a.evilapps.example/", false},
      {"https://a.apps.example.evil/", false},
      {"http://[::1]:8080/", true},
      {"http://[::1]/", false},
      {"about:blank", false},
      {"data:text/html,<p>x", false},
      {"blob:https://app.example/0b1c", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const row& r : rows) EXPECT_EQ(rules.allows(r.url, capability::calls), r.calls) << r.url;
}

TEST(OriginRules, CapabilitiesAddUpAcrossMatchingRules) {
  const origin_rules rules = origin_rules::parse(
      "https://app.example calls:notes.,app.; https://app.example navigate; https://*.cdn.example shares; "
      "https://remote.example calls:public.");
  EXPECT_TRUE(rules.allows("https://app.example/", capability::navigate));
  EXPECT_FALSE(rules.allows("https://app.example/", capability::popups));
  EXPECT_FALSE(rules.allows("https://app.example/", capability::shares));
  EXPECT_TRUE(rules.allows("https://x.cdn.example/", capability::shares));
  struct row {
    const char* url;
    const char* method;
    bool allowed;
  };
  const row rows[] = {
      {"https://app.example/", "notes.get", true},    {"https://app.example/", "app.info", true},
      {"https://app.example/", "notes", false},       {"https://app.example/", "win.close", false},
      {"https://app.example/", "", false},            {"https://remote.example/", "public.read", true},
      {"https://remote.example/", "notes.get", false}, {"https://x.cdn.example/", "public.read", false},
  };
  for (const row& r : rows) EXPECT_EQ(rules.allows_call(r.url, r.method), r.allowed) << r.url << " " << r.method;
  EXPECT_TRUE(origin_rules::parse("file:// calls").allows_call("file:///a.html", "anything.at.all"));
}

// A window's own list narrows the process's, never widens it; with neither, everything
// is allowed as before.
TEST(PolicyBook, WindowListsNarrowTheProcessList) {
  policy_book book;
  EXPECT_FALSE(book.declared("main"));
  EXPECT_TRUE(book.allows("main", "https://any.example/", capability::popups));
  EXPECT_TRUE(book.allows_call("main", "about:blank", "x"));

  book.set_window("w1", "https://app.example calls:notes.");
  EXPECT_TRUE(book.declared("w1"));
  EXPECT_FALSE(book.declared("main"));
  EXPECT_TRUE(book.allows_call("w1", "https://app.example/", "notes.get"));
  EXPECT_FALSE(book.allows_call("w1", "https://app.example/", "app.info"));
  EXPECT_TRUE(book.allows_call("main", "https://evil.example/", "app.info"));

  book.set_process("https://app.example calls navigate; file:// calls");
  EXPECT_TRUE(book.declared("main"));
  EXPECT_FALSE(book.allows_call("main", "https://evil.example/", "app.info"));
  EXPECT_TRUE(book.allows_call("main", "https://app.example/", "app.info"));
  EXPECT_FALSE(book.allows_call("w1", "https://app.example/", "app.info"));  // narrowed
  EXPECT_FALSE(book.allows_call("w1", "file:///a.html", "notes.get"));       // not in w1's list
  EXPECT_FALSE(book.allows("w1", "https://app.example/", capability::navigate));

  book.set_window("w2", "https://evil.example calls");  // cannot widen
  EXPECT_FALSE(book.allows_call("w2", "https://evil.example/", "app.info"));

  book.window_closed("w1");
  EXPECT_TRUE(book.allows_call("w1", "https://app.example/", "app.info"));
  book.set_window("w2", " ");
  EXPECT_TRUE(book.allows("w2", "https://app.example/", capability::navigate));
  book.set_process("");
  EXPECT_FALSE(book.declared("w2"));
  EXPECT_TRUE(book.allows_call("w2", "https://evil.example/", "x"));
}

// A popup's page is reachable from its opener's (same origin), so it is narrowed as its
// opener is; a popup of a window without a list of its own gets none.
TEST(PolicyBook, PopupsKeepTheirOpenersNarrowing) {
  policy_book book;
  book.set_process("https://app.example calls popups");
  book.set_window("w1", "https://app.example calls:public. popups");
  book.set_window("popup2", "https://app.example navigate");  // left by an earlier window of the id
  book.window_opened_by("popup1", "w1");
  book.window_opened_by("popup2", "main");
  book.window_opened_by("popup3", "popup1");
  EXPECT_FALSE(book.allows_call("popup1", "https://app.example/", "admin.drop"));
  EXPECT_TRUE(book.allows_call("popup1", "https://app.example/", "public.read"));
  EXPECT_FALSE(book.allows_call("popup3", "https://app.example/", "admin.drop"));
  EXPECT_TRUE(book.allows_call("popup2", "https://app.example/", "admin.drop"));
  book.window_closed("w1");
  EXPECT_FALSE(book.allows_call("popup1", "https://app.example/", "admin.drop"));  // its own copy
}

// Where no rules apply the client shim is injected as it always was; where they do, it
// is guarded by the lists' call origins, every text quoted.
TEST(ClientShimFor, GuardedOnlyWhereRulesApply) {
  policy_book book;
  EXPECT_EQ(client_shim_for(book, "main"), scripts::client_shim());
  book.set_window("w1", "https://*.app.example calls:x.; file:// navigate; http://h\\x:8080 calls");
  EXPECT_EQ(client_shim_for(book, "main"), scripts::client_shim());
  EXPECT_EQ(calls_patterns_literal(book, "w1"), "[null,[[0,\"https\",\"app.example\",\"\",1]]]");
  book.set_process("file:// calls; http://a.example:8080 calls; https://b.example navigate");
  EXPECT_EQ(calls_patterns_literal(book, "main"), "[[[1,\"\",\"\",\"\",0],[0,\"http\",\"a.example\",\"8080\",0]],null]");
  const std::string guarded = client_shim_for(book, "main");
  EXPECT_NE(guarded.find(calls_patterns_literal(book, "main")), std::string::npos);
  EXPECT_NE(guarded.find(scripts::client_shim()), std::string::npos);
  EXPECT_EQ(guarded.find("@LISTS@"), std::string::npos);
}

}  // namespace
}  // namespace vorlix::bridge::policy
