// The dispatcher's own rows and the page-call road in a normal launch (stand-in runtime):
// TITLE, SIZE, EVAL, PRINT, a page call out as CALL and its RET back into the page.
// The main window reports its navigations too: replies are looked for past NAV lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "launch_fixture.h"
#include "polling.h"

namespace vorlix::testing {
namespace {

using standin::json::value;

bool executed_contains(const value& s, const std::string& code) {
  for (std::size_t i = 0; i < s["executed"].size(); ++i)
    if (s["executed"][i].str() == code) return true;
  return false;
}

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// What ran in the page of main-window replies and EVAL marks, in order; replies that ran
// as one script (each in a try of its own, one a line) are taken apart. `joined` counts
// those scripts, `largest` is the size of the largest script a reply was in.
std::vector<std::string> ran_replies(const value& s, std::size_t* joined, std::size_t* largest = nullptr) {
  std::vector<std::string> ran;
  for (std::size_t i = 0; i < s["executed"].size(); ++i) {
    const std::string& code = s["executed"][i].str();
    if (code.find("onReply(") == std::string::npos && code.rfind("mark", 0) != 0) continue;
    if (largest && code.find("onReply(") != std::string::npos) *largest = std::max(*largest, code.size());
    if (code.rfind("try { ", 0) != 0) {
      ran.push_back(code);
      continue;
    }
    ++*joined;
    const std::string head = "try { ", tail = " } catch (e) {}\n";
    for (std::size_t at = 0; at < code.size();) {
      const std::size_t end = code.find(tail, at);
      if (code.compare(at, head.size(), head) != 0 || end == std::string::npos) {
        ADD_FAILURE() << "not a joined reply at " << code.substr(at, 80);
        return ran;
      }
      ran.push_back(code.substr(at + head.size(), end - at - head.size()));
      at = end + tail.size();
    }
  }
  return ran;
}

// The first difference, shortened: these scripts can be long and many.
void expect_same_scripts(const std::vector<std::string>& ran, const std::vector<std::string>& expected) {
  for (std::size_t i = 0; i < std::min(ran.size(), expected.size()); ++i) {
    if (ran[i] != expected[i]) {
      ADD_FAILURE() << "script " << i << " ran " << ran[i].substr(0, 120) << " where "
                    << expected[i].substr(0, 120) << " was due";
      return;
    }
  }
  EXPECT_EQ(ran.size(), expected.size());
}

TEST(DispatchMainWindow, TitleSizeAndScriptsReachTheMainWindow) {
  normal_launcher l;
  value s = l.state_when(navigated);
  HWND top = reinterpret_cast<HWND>(static_cast<INT_PTR>(s["top"].integer()));
  ASSERT_TRUE(IsWindow(top));

  l.send("TITLE Caf\xc3\xa9\r");  // byte for byte: the CR stays
  l.send("SIZE 500");             // height keeps its default of 640
  l.send("EVAL window.a = '\\n';");
  l.send("PRINT");
  l.send("EVAL@nosuch 2");        // no such secondary window: nothing
  l.send("PERMCHK sync camera");  // answered after everything above ran on the UI thread
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT sync {\"status\":\"granted\"}");

  wchar_t title[64] = {};
  GetWindowTextW(top, title, 64);
  EXPECT_EQ(std::wstring(title), L"Caf\u00e9\r");
  RECT client{};
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, 500);
  EXPECT_EQ(client.bottom, 640);
  s = l.state();
  EXPECT_TRUE(executed_contains(s, "window.a = '\n';")) << s["executed"].dump();
  EXPECT_TRUE(executed_contains(s, "window.print()")) << s["executed"].dump();
  EXPECT_FALSE(executed_contains(s, "2"));

  l.send("TITLE@main Second");
  l.send("SIZE@main 300 200");
  l.send("PERMCHK sync2 camera");
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT sync2 {\"status\":\"granted\"}");
  GetWindowTextW(top, title, 64);
  EXPECT_EQ(std::wstring(title), L"Second");
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
  EXPECT_EQ(l.quit(), 0u);
}

TEST(DispatchMainWindow, PageCallGoesOutWithItsOriginAndTheAnswerComesBack) {
  normal_launcher l;
  l.state_when(navigated);
  const std::string id = "0123456789abcdef0123456789abcdef";
  const std::string payload = "{\"method\":\"win.setTitle\",\"params\":{\"title\":\"x\"}}";
  std::string message = "{\"id\":\"" + id + "\",\"method\":\"__invoke\",\"params\":[" + json_string(payload) + "]}";
  value posted = l.call("{\"op\":\"postMessage\",\"string\":" + json_string(message) +
                        ",\"source\":\"https://app.example:443/index.html\"}");
  ASSERT_TRUE(posted["ok"].boolean()) << posted.dump();
  auto call = l.server.read_until("CALL ", launch_wait);
  ASSERT_TRUE(call);
  EXPECT_EQ(*call, "CALL " + id + " [" + json_string(payload) + ",\"https://app.example\"]");

  l.send("RET " + id + " 0 {\"done\":true}");
  value s = l.state_when([&](const value& v) {
    for (std::size_t i = 0; i < v["executed"].size(); ++i)
      if (v["executed"][i].str().find(id) != std::string::npos) return true;
    return false;
  });
  std::string reply_script;
  for (std::size_t i = 0; i < s["executed"].size(); ++i)
    if (s["executed"][i].str().find(id) != std::string::npos) reply_script = s["executed"][i].str();
  EXPECT_NE(reply_script.find("{\\\"done\\\":true}"), std::string::npos) << reply_script;

  // A bad id and a page naming an origin of its choice: the first is dropped, the second
  // goes out with the launcher's origin as the only one after the payload.
  l.call("{\"op\":\"postMessage\",\"string\":" + json_string("{\"id\":\"zz\",\"method\":\"__invoke\",\"params\":[\"p\"]}") + "}");
  l.call("{\"op\":\"postMessage\",\"string\":" +
         json_string("{\"id\":\"ab\",\"method\":\"__invoke\",\"params\":[\"p\",\"https://bank.example\"]}") +
         ",\"source\":\"https://app.example/x\"}");
  call = l.server.read_until("CALL ", launch_wait);
  ASSERT_TRUE(call);
  EXPECT_EQ(*call, "CALL ab [\"p\",\"https://app.example\"]");
  EXPECT_EQ(l.quit(), 0u);
}

// A page's own data may hold an "id" (user data often does): it lends its origin to no
// call. Only the page object's message of that call counts.
TEST(DispatchMainWindow, AnIdInsidePageDataLendsNoOriginToACall) {
  normal_launcher l;
  l.state_when(navigated);
  const std::string id(32, 'b');
  for (const std::string& data : {"{\"note\":{\"id\":\"" + id + "\"}}",
                                  "{\"note\":{\"id\":\"" + id + "\",\"method\":\"__invoke\"}}",
                                  "{\"id\":\"" + id + "\",\"method\":\"other\"}"})
    l.call("{\"op\":\"postMessage\",\"string\":" + json_string(data) + ",\"source\":\"file:///C:/app/index.html\"}");
  l.call("{\"op\":\"postMessage\",\"string\":" +
         json_string("{\"id\":\"" + id + "\",\"method\":\"__invoke\",\"params\":[\"p\"]}") +
         ",\"source\":\"https://evil.example/\"}");
  EXPECT_EQ(l.server.read_until("CALL ", launch_wait), "CALL " + id + " [\"p\",\"https://evil.example\"]");
  EXPECT_EQ(l.quit(), 0u);
}

// More closures than a thread's posted-message queue holds, through the engine's dispatch.
TEST(DispatchMainWindow, FloodThroughTheEngineArrivesCompleteAndInOrder) {
  constexpr int count = 20000;
  normal_launcher l;
  l.state_when(navigated);
  std::string burst;
  for (int i = 0; i < count; ++i) burst += "PERMCHK " + std::to_string(i) + " camera\n";
  ASSERT_TRUE(l.server.write(burst));
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(l.server.read_until("GOT ", launch_wait), "GOT " + std::to_string(i) + " {\"status\":\"granted\"}");
  EXPECT_EQ(l.quit(), 0u);
}

// The reader answers its own rows at once, even while the UI thread hangs: a UI command sent
// first is answered only after them.
TEST(DispatchMainWindow, ReaderRowsAreAnsweredWhileTheUiThreadIsBlocked) {
  normal_launcher l;
  HWND top = top_of(l.state_when(navigated));
  ASSERT_TRUE(IsWindow(top));  // a bad handle would make the held check below pass at once
  value blocked = l.call(R"({"op":"block","ms":6000})");
  ASSERT_TRUE(blocked["ok"].boolean()) << blocked.dump();
  // The hold starts once the UI thread gets to it: a message sent to its window goes
  // unanswered from then on.
  ASSERT_TRUE(holds_within([&] {
    DWORD_PTR r = 0;
    return SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_NORMAL, 100, &r) == 0;
  }));
  ULONGLONG start = GetTickCount64();
  l.send("PERMCHK ui camera");
  l.send("OSA 6 tell");
  l.send("AI available 5");
  l.send("AI chat 12");
  l.send("LOGIN 13");
  const std::string unsupported = "{\"ok\":false,\"error\":\"unsupported on windows\"}";
  for (const std::string& want : {"GOT 6 " + unsupported, std::string("GOT 5 {\"status\":\"unsupported\"}"),
                                  std::string("GOT 12 {\"ok\":false,\"error\":\"not built in\"}"),
                                  std::string("GOT 13 {\"status\":\"unsupported\"}")})
    EXPECT_EQ(l.server.read_until("GOT ", launch_wait), want);
  EXPECT_LT(GetTickCount64() - start, 4000u) << "the reader waited for the UI thread";
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT ui {\"status\":\"granted\"}");
  EXPECT_EQ(l.quit(), 0u);
}

// Replies to main-window calls share that road: each settles its page call once, in
// order, and in its turn among the other commands (a script sent after a reply runs after
// it, and one sent before runs before).
TEST(DispatchMainWindow, FloodOfRepliesToMainWindowCallsArrivesCompleteAndInOrder) {
  constexpr int count = 20000;
  normal_launcher l;
  l.state_when(navigated);
  auto id_of = [](int i) {
    char id[40];
    std::snprintf(id, sizeof id, "%032x", i);
    return std::string(id);
  };
  std::vector<std::string> expected;
  std::string burst;
  for (int i = 0; i < count; ++i) {
    burst += "RET " + id_of(i) + " 0 " + std::to_string(i) + "\n";
    expected.push_back("window.__webview__.onReply(\"" + id_of(i) + "\", 0, \"" + std::to_string(i) + "\")");
    if (i % 1000 == 0) {
      burst += "EVAL mark" + std::to_string(i) + "\n";
      expected.push_back("mark" + std::to_string(i));
    }
  }
  burst += "PERMCHK sync camera\n";
  ASSERT_TRUE(l.server.write(burst));
  EXPECT_EQ(l.server.read_until("GOT sync ", launch_wait), "GOT sync {\"status\":\"granted\"}");
  std::size_t joined = 0;
  expect_same_scripts(ran_replies(l.state(), &joined), expected);
  EXPECT_GT(joined, 0u) << "a flood of replies should reach the page in fewer scripts than replies";
  EXPECT_EQ(l.quit(), 0u);
}

// Large replies in one run still come in order, but not as one script the size of the run.
TEST(DispatchMainWindow, ARunOfLargeRepliesIsNotJoinedIntoOneScript) {
  constexpr int count = 12;
  const std::string payload = "\"" + std::string(std::size_t{256} << 10, 'x') + "\"";
  normal_launcher l;
  HWND top = top_of(l.state_when(navigated));
  ASSERT_TRUE(IsWindow(top));
  std::vector<std::string> expected;
  std::string burst;
  for (int i = 0; i < count; ++i) {
    const std::string id = "r" + std::to_string(i);
    burst += "RET " + id + " 0 " + payload + "\n";
    expected.push_back("window.__webview__.onReply(" + json_string(id) + ", 0, " + json_string(payload) + ")");
  }
  burst += "PERMCHK sync camera\n";
  // The UI thread is held while the replies come in, so that they run as one run.
  value blocked = l.call(R"({"op":"block","ms":2000})");
  ASSERT_TRUE(blocked["ok"].boolean()) << blocked.dump();
  ASSERT_TRUE(holds_within([&] {
    DWORD_PTR r = 0;
    return SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_NORMAL, 100, &r) == 0;
  }));
  ASSERT_TRUE(l.server.write(burst));
  EXPECT_EQ(l.server.read_until("GOT sync ", launch_wait), "GOT sync {\"status\":\"granted\"}");
  std::size_t joined = 0, largest = 0;
  expect_same_scripts(ran_replies(l.state(), &joined, &largest), expected);
  EXPECT_LT(largest, count * expected.front().size() / 2) << "one script carried most of the run";
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
