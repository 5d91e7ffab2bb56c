// Pages given as file paths load: the file URL the launcher builds must name the file the
// runtime then opens (spaces, "#", non-ASCII, UNC shares), and a page that cannot be shown
// is reported start, commit, fail.
#include <gtest/gtest.h>

#include <string>

#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

// NAV lines of window id up to its finish or fail line, the last one included.
std::vector<std::string> nav_until_end(secondary_launcher& l, const std::string& id) {
  std::vector<std::string> out;
  const std::string mine = "NAV {\"window\":" + json_text(id) + ",";
  for (int i = 0; i < 8; ++i) {
    auto line = l.next(mine);
    if (!line) break;
    out.push_back(line->substr(0, line->find(",\"url\"")));
    if (line->find("\"kind\":\"finish\"") != std::string::npos || line->find("\"kind\":\"fail\"") != std::string::npos) {
      if (line->find("\"error\"") != std::string::npos) out.back() += " " + line->substr(line->find("\"error\""));
      break;
    }
  }
  return out;
}

std::string nav_head(const std::string& id, const char* kind) {
  return "NAV {\"window\":" + json_text(id) + ",\"kind\":\"" + kind + "\"";
}

TEST(FilePages, PathsWithSpacesHashesAndNonAsciiLoadTheirFile) {
  secondary_launcher l;
  struct row {
    std::wstring folder;  // under the launcher's own folder
    std::wstring file;
  };
  const row rows[] = {
      {L"with space", L"my page.html"},
      {L"hash #1", L"page#2.html"},
      {L"caf\u00e9 \u4e2d\u6587", L"\u00fcber.html"},
      {L"percent %41", L"100%.html"},
      {L"plain", L"semi;colon&amp'.html"},
  };
  int n = 0;
  for (const row& r : rows) {
    std::wstring folder = l.dir + L"\\" + r.folder;
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring path = folder + L"\\" + r.file;
    write_file(path, "<html><title>odd</title></html>");
    std::string id = "f" + std::to_string(++n);
    l.send("WINOPEN " + id + "\t" + utf8_of(path));
    EXPECT_EQ(nav_until_end(l, id), (std::vector<std::string>{nav_head(id, "start"), nav_head(id, "commit"),
                                                              nav_head(id, "finish")}))
        << utf8_of(path);
  }
  EXPECT_EQ(l.quit(), 0u);
}

TEST(FilePages, AUncPathLoadsFromItsShare) {
  // Wine serves \\server\share from the prefix's dosdevices\unc folder.
  wchar_t prefix[MAX_PATH] = {};
  ASSERT_TRUE(GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH)) << "needs the Wine prefix";
  std::wstring unc = std::wstring(L"Z:") + prefix + L"\\dosdevices\\unc";
  for (auto& c : unc)
    if (c == L'/') c = L'\\';
  std::wstring server = L"vorlixpages" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(unc.c_str(), nullptr);
  CreateDirectoryW((unc + L"\\" + server).c_str(), nullptr);
  CreateDirectoryW((unc + L"\\" + server + L"\\app").c_str(), nullptr);
  write_file(unc + L"\\" + server + L"\\app\\index.html", "<html></html>");

  secondary_launcher l;
  l.send("WINOPEN u1\t\\\\" + utf8_of(server) + "\\app\\index.html");
  EXPECT_EQ(nav_until_end(l, "u1"),
            (std::vector<std::string>{nav_head("u1", "start"), nav_head("u1", "commit"), nav_head("u1", "finish")}));
  EXPECT_EQ(l.quit(), 0u);
}

TEST(FilePages, APageThatCannotBeShownIsReportedStartCommitFail) {
  secondary_launcher l;
  // A missing file: the runtime commits its error page, then fails the navigation.
  l.send("WINOPEN m1\t" + utf8_of(l.dir) + "\\no such page.html");
  EXPECT_EQ(nav_until_end(l, "m1"), (std::vector<std::string>{nav_head("m1", "start"), nav_head("m1", "commit"),
                                                              nav_head("m1", "fail") + " \"error\":\"web error 0\"}"}));

  // A server that cannot be reached, on a page of the application's own.
  l.send("WINOPEN w1\t" + utf8_of(l.page));
  ASSERT_TRUE(l.next(nav_head("w1", "finish")));
  HWND w1 = l.window(L"w1");
  std::string webview = l.webview_field(w1);
  ASSERT_TRUE(l.call("{\"op\":\"navigationOutcomes\"," + webview + R"(,"outcomes":"ok,errorPage:13"})")["ok"].boolean());
  l.call("{\"op\":\"navigate\"," + webview + R"(,"url":"https://nowhere.invalid/"})");
  auto q = l.next("NAVQ ");
  ASSERT_TRUE(q);
  l.send("NAVR " + q->substr(5, q->find(' ', 5) - 5) + " allow");
  EXPECT_EQ(nav_until_end(l, "w1"),
            (std::vector<std::string>{nav_head("w1", "start"), nav_head("w1", "commit"),
                                      nav_head("w1", "fail") + " \"error\":\"host name not resolved\"}"}));
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
