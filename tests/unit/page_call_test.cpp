// The main window's page calls: id check, origin from the message log, CALL text.
#include <gtest/gtest.h>

#include <string>

#include "bridge/page_call.h"
#include "text/text.h"

namespace vorlix::bridge {
namespace {
using engine::page_message_log;

const std::string id32 = "0123456789abcdef0123456789ABCDEF";

std::string text_quote(const std::string& s) { return text::json_quote(s); }

std::string message_for(const std::string& id) { return "{\"id\":\"" + id + "\",\"method\":\"__invoke\",\"params\":[\"x\"]}"; }

TEST(PageCall, OriginComesFromTheLoggedMessageOfThatCall) {
  page_message_log log;
  log.record(message_for("aa"), "https://old.example/");
  log.record(message_for(id32), "https://app.example:443/index.html");
  log.record(message_for("bb"), "http://later.example/");
  std::string req = "[\"{\\\"method\\\":\\\"log\\\"}\"]";
  call_routes routes;
  EXPECT_EQ(call_event(id32, &req, log, routes),
            "CALL " + id32 + " [\"{\\\"method\\\":\\\"log\\\"}\",\"https://app.example\"]");
  // The found entry and every older one are gone; the newer stays.
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(log.take_call("bb", "__invoke"), (page_message_log::logged_call{"http://later.example/", 0}));
}

// Only the page object's own shape names the call: a top-level "id" equal to the call's
// and the binding as the top-level "method". An "id" inside page data lends nothing.
TEST(PageCall, OriginComesOnlyFromAMessageOfThePageObjectsShape) {
  const std::string id = "bbbbbbbb";
  struct row {
    std::string message;
    bool matches;
  };
  const row rows[] = {
      {"{\"id\":\"bbbbbbbb\",\"method\":\"__invoke\",\"params\":[\"x\"]}", true},
      {"{\"method\":\"__invoke\",\"params\":[],\"id\":\"bbbbbbbb\"}", true},
      {"{\"note\":{\"id\":\"bbbbbbbb\"}}", false},
      {"{\"note\":{\"id\":\"bbbbbbbb\",\"method\":\"__invoke\"}}", false},
      {"{\"id\":\"bbbbbbbb\"}", false},
      {"{\"id\":\"bbbbbbbb\",\"method\":\"other\"}", false},
      {"{\"id\":\"bbbbbbbbb\",\"method\":\"__invoke\"}", false},
      {"{\"id\":\"xbbbbbbbb\",\"method\":\"__invoke\"}", false},
      {"{\"params\":[{\"id\":\"bbbbbbbb\",\"method\":\"__invoke\"}]}", false},
      {"[\"id\",\"bbbbbbbb\",\"method\",\"__invoke\"]", true},  // the lookup reads arrays as pairs too
      {"\"\\\"id\\\":\\\"bbbbbbbb\\\"\"", false},
  };
  for (const row& r : rows) {
    page_message_log log;
    log.record(r.message, "file:///C:/app/index.html");
    log.record(message_for(id), "https://evil.example/");
    call_routes routes;
    std::string req = "[\"p\"]";
    const std::string origin = r.matches ? "file://" : "https://evil.example";
    EXPECT_EQ(call_event(id, &req, log, routes), "CALL " + id + " [\"p\",\"" + origin + "\"]") << r.message;
  }
}

// A page call carries the document of its own message, and an id already in use makes no
// second CALL.
TEST(PageCall, CallsAreEnteredUnderTheirMessagesDocument) {
  page_message_log log;
  call_routes routes;
  log.document_started(routes.document_started("main"));
  log.record(message_for("aa"), "https://old.example/");
  const std::uint64_t second = routes.document_started("main");
  log.document_started(second);
  log.record(message_for("bb"), "https://new.example/");
  std::string req = "[\"p\"]";
  ASSERT_TRUE(call_event("aa", &req, log, routes));
  ASSERT_TRUE(call_event("bb", &req, log, routes));
  EXPECT_FALSE(routes.take_main("aa"));  // made by the first document
  EXPECT_TRUE(routes.take_main("bb"));
  log.record(message_for("bb"), "https://new.example/");
  EXPECT_FALSE(call_event("bb", &req, log, routes));
  EXPECT_EQ(log.size(), 0u);
}

// The backend always gets [payload, origin] with the launcher's origin last: extra
// elements a page passes are dropped, and a list without a string payload sends nothing.
TEST(PageCall, ArgumentListsAndOrigins) {
  struct row {
    const char* request;  // null: no request text
    const char* source;   // null: not in the log
    const char* args;     // null: no CALL
  };
  const row rows[] = {
      {"[\"p\"]", nullptr, "[\"p\",\"null\"]"},
      {"[\"p\"]", "", "[\"p\",\"null\"]"},
      {"[\"p\"]", "file:///C:/app/index.html", "[\"p\",\"file://\"]"},
      {" [ \"p\" ] ", "https://real.example/", "[\"p\",\"https://real.example\"]"},
      // A page naming its own origin: the launcher's replaces it.
      {"[\"p\",\"https://bank.example\"]", "https://real.example/", "[\"p\",\"https://real.example\"]"},
      {"[\"p\",\"https://bank.example\"] ", "https://real.example/", "[\"p\",\"https://real.example\"]"},
      {"[\"p\",1,{\"a\":[2]}]", nullptr, "[\"p\",\"null\"]"},
      {"[\"\\\"x\\u00e9\"]", nullptr, "[\"\\\"x\\u00e9\",\"null\"]"},
      {"[\"a\x7f\"]", nullptr, "[\"a\x7f\",\"null\"]"},  // DEL is a character, raw from JSON.stringify
      {"[]", nullptr, nullptr},
      {nullptr, nullptr, nullptr},
      {"[ \t\r\n]", nullptr, nullptr},
      {"[1]", nullptr, nullptr},
      {"[[\"p\"]]", nullptr, nullptr},
      {"[null,\"p\"]", nullptr, nullptr},
      {"{\"p\":\"q\"}", nullptr, nullptr},
      {"\"p\"", nullptr, nullptr},
      {"[\"unterminated", nullptr, nullptr},
      {"[\"bad \\x escape\"]", nullptr, nullptr},
      {"]", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const auto& r : rows) {
    page_message_log log;
    if (r.source) log.record(message_for("ab12"), r.source);
    std::string req = r.request ? r.request : "";
    call_routes routes;
    auto line = call_event("ab12", r.request ? &req : nullptr, log, routes);
    if (r.args) {
      EXPECT_EQ(line, std::string("CALL ab12 ") + r.args) << (r.request ? r.request : "(none)");
    } else {
      EXPECT_FALSE(line) << (r.request ? r.request : "(none)") << " -> " << line.value_or("");
    }
  }
}

TEST(PageCall, BadIdsSendNothingButStillTrimTheLog) {
  for (std::string id : {std::string(), std::string(65, 'a'), std::string("12g4"), std::string("w1:3")}) {
    page_message_log log;
    log.record(message_for(id), "https://a/");
    log.record(message_for("ffff"), "https://b/");
    std::string req = "[\"p\"]";
    call_routes routes;
    EXPECT_FALSE(call_event(id, &req, log, routes)) << id;
    EXPECT_EQ(log.size(), 1u) << id;
  }
  page_message_log log;
  std::string req = "[\"p\"]";
  call_routes routes;
  EXPECT_TRUE(call_event(std::string(64, 'F'), &req, log, routes));
}

TEST(PageCall, LogKeepsTheMostRecentMessages) {
  page_message_log log;
  for (int i = 0; i < 70; ++i) log.record(message_for(std::to_string(i)), "https://s" + std::to_string(i) + "/");
  EXPECT_EQ(log.size(), page_message_log::capacity);
  EXPECT_FALSE(log.take_call("5", "__invoke"));
  EXPECT_EQ(log.take_call("6", "__invoke")->source, "https://s6/");
}

// Under declared rules the document's own URL decides, never what the page says; a
// refused call is entered for its rejection but makes no CALL.
TEST(PageCall, DeclaredRulesRefuseCallsOfOtherPages) {
  policy::policy_book book;
  book.set_process("https://app.example calls; https://remote.example calls:public.");
  struct row {
    const char* source;   // null: the message is not in the log
    const char* payload;  // the call's payload text
    bool sent;
  };
  const row rows[] = {
      {"https://app.example/index.html", "{\"method\":\"notes.get\"}", true},
      {"https://remote.example/", "{\"method\":\"public.read\"}", true},
      {"https://remote.example/", "{\"method\":\"notes.get\"}", false},
      {"https://remote.example/", "{\"params\":{\"method\":\"public.read\"}}", false},
      {"https://remote.example/", "{\"method\":\"public\\u002eread\"}", false},
      // The backend's JSON parser keeps the last of repeated keys: the launcher must not
      // check a different "method" than the backend runs.
      {"https://remote.example/", "{\"method\":\"public.read\",\"method\":\"notes.get\"}", false},
      {"https://remote.example/", "{\"method\":\"public.read\",\"\\u006dethod\":\"notes.get\"}", false},
      {"https://remote.example/", "{\"method\":\"public.read\",\"params\":{\"method\":\"x\"}}", true},
      {"https://remote.example/", "{\"params\":\"\\\"method\\\":\",\"method\":\"public.read\"}", true},
      {"https://remote.example/", "{\"method\":[\"public.read\"]}", false},
      {"https://evil.example/", "{\"method\":\"notes.get\"}", false},
      {"https://app.example@evil.example/", "{\"method\":\"notes.get\"}", false},
      {"about:blank", "{\"method\":\"notes.get\"}", false},
      {nullptr, "{\"method\":\"notes.get\"}", false},
  };
  for (const row& r : rows) {
    page_message_log log;
    call_routes routes;
    if (r.source) log.record(message_for("ab12"), r.source);
    std::string req = "[" + std::string(text_quote(r.payload)) + "]";
    bool refused = false;
    auto line = call_event("ab12", &req, log, routes, book, refused);
    EXPECT_EQ(line.has_value(), r.sent) << (r.source ? r.source : "(none)") << " " << r.payload;
    EXPECT_EQ(refused, !r.sent) << (r.source ? r.source : "(none)") << " " << r.payload;
    EXPECT_TRUE(routes.take_main("ab12") && !routes.take_main("ab12"));  // entered either way, once
  }
  // Nothing declared: the call goes out whatever the page.
  policy::policy_book none;
  page_message_log log;
  call_routes routes;
  bool refused = true;
  std::string req = "[\"{}\"]";
  EXPECT_TRUE(call_event("ab12", &req, log, routes, none, refused));
  EXPECT_FALSE(refused);
}

}  // namespace
}  // namespace vorlix::bridge
