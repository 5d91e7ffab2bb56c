// The main window's page calls: id check, origin from the message log, CALL text.
#include <gtest/gtest.h>

#include <string>

#include "bridge/page_call.h"

namespace vorlix::bridge {
namespace {
using engine::page_message_log;

const std::string id32 = "0123456789abcdef0123456789ABCDEF";

std::string message_for(const std::string& id) { return "{\"id\":\"" + id + "\",\"method\":\"__invoke\",\"params\":[\"x\"]}"; }

TEST(PageCall, OriginComesFromTheLoggedMessageOfThatCall) {
  page_message_log log;
  log.record(message_for("aa"), "https://old.example/");
  log.record(message_for(id32), "https://app.example:443/index.html");
  log.record(message_for("bb"), "http://later.example/");
  std::string req = "[\"{\\\"method\\\":\\\"log\\\"}\"]";
  EXPECT_EQ(call_event(id32, &req, log), "CALL " + id32 + " [\"{\\\"method\\\":\\\"log\\\"}\",\"https://app.example\"]");
  // The found entry and every older one are gone; the newer stays.
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(log.take_source_of("bb"), "http://later.example/");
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
    auto line = call_event("ab12", r.request ? &req : nullptr, log);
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
    EXPECT_FALSE(call_event(id, &req, log)) << id;
    EXPECT_EQ(log.size(), 1u) << id;
  }
  page_message_log log;
  std::string req = "[\"p\"]";
  EXPECT_TRUE(call_event(std::string(64, 'F'), &req, log));
}

TEST(PageCall, LogKeepsTheMostRecentMessages) {
  page_message_log log;
  for (int i = 0; i < 70; ++i) log.record(message_for(std::to_string(i)), "https://s" + std::to_string(i) + "/");
  EXPECT_EQ(log.size(), page_message_log::capacity);
  EXPECT_FALSE(log.take_source_of("5"));
  EXPECT_EQ(log.take_source_of("6"), "https://s6/");
}

}  // namespace
}  // namespace vorlix::bridge
