// "external" hands the URL to the system's handler. The test prefix's http and https open
// commands are pointed at a recorder while it runs (prefix-wide: this file runs alone).
#include <gtest/gtest.h>

#include <string>

#include "secondary_fixture.h"
#include "url_recorder.h"

namespace vorlix::testing {
namespace {

TEST(NavigationExternal, ExternalOpensTheUrlWithTheSystemHandlerAndTheWindowStays) {
  const std::wstring recorder = L"\"" + peer::beside_me(L"url_recorder.exe") + L"\" \"%1\"";
  open_command_override http(L"http", recorder), https(L"https", recorder);
  const std::wstring record = fresh_dir(L"urls") + L"\\urls.txt";
  secondary_launcher l(env_list{{L"VORLIX_TEST_URL_RECORD", record}});

  l.send("WINOPEN w1\t" + utf8_of(l.page));
  HWND w = l.window(L"w1");
  ASSERT_TRUE(w);
  l.next("NAV {\"window\":\"w1\",\"kind\":\"finish\"");
  const std::string wv = l.webview_field(w);
  l.call("{\"op\":\"navigate\"," + wv + ",\"url\":\"https://example.test/elsewhere?a=1&b=2\"}");
  auto q = l.next("NAVQ ");
  ASSERT_TRUE(q);
  l.send("NAVR " + q->substr(5, q->find(' ', 5) - 5) + " external");

  std::string seen;
  for (int i = 0; i < 250 && seen.empty(); ++i) {
    Sleep(40);
    seen = read_all(record);
  }
  EXPECT_EQ(seen, "https://example.test/elsewhere?a=1&b=2\n");
  Sleep(1200);
  auto lines = l.lines_until_barrier();
  for (const auto& line : lines) EXPECT_NE(line.rfind("NAV", 0), 0u) << line;
  value s = l.state_of(w);
  EXPECT_EQ(s["url"].str(), l.page_url);
  EXPECT_EQ(s["navigations"].size(), 2u);
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
