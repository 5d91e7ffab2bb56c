// The dispatcher's own rows and the page-call road in a normal launch (stand-in runtime):
// TITLE, SIZE, EVAL, PRINT, a page call out as CALL and its RET back into the page.
// The main window reports its navigations too: replies are looked for past NAV lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "launch_fixture.h"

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

  // A bad id is dropped; the next good one still goes out.
  l.call("{\"op\":\"postMessage\",\"string\":" + json_string("{\"id\":\"zz\",\"method\":\"__invoke\",\"params\":[]}") + "}");
  l.call("{\"op\":\"postMessage\",\"string\":" + json_string("{\"id\":\"ab\",\"method\":\"__invoke\",\"params\":[]}") + "}");
  call = l.server.read_until("CALL ", launch_wait);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->substr(0, 8), "CALL ab ");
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

}  // namespace
}  // namespace vorlix::testing
