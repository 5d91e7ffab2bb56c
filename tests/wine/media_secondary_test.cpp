// Print to PDF and find in page in a secondary window (headless launcher, stand-in
// runtime): the window is named in the command, and find answers through that window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media_files.h"
#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

std::string escaped(const std::wstring& path) {
  std::string out;
  for (char c : utf8_of(path)) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

bool ran(secondary_launcher& l, HWND hwnd, const std::string& code) {
  value s = l.state_when(hwnd, [&](const value& v) {
    for (std::size_t i = 0; i < v["executed"].size(); ++i)
      if (v["executed"][i].str() == code) return true;
    return false;
  });
  for (std::size_t i = 0; i < s["executed"].size(); ++i)
    if (s["executed"][i].str() == code) return true;
  return false;
}

TEST(MediaSecondary, PdfAndFindNameTheirWindow) {
  secondary_launcher l;
  l.send("WINOPEN w1\t" + utf8_of(l.page));
  HWND hwnd = l.window(L"w1");
  ASSERT_TRUE(hwnd);
  ASSERT_TRUE(l.next("NAV {\"window\":\"w1\",\"kind\":\"finish\""));
  const std::string webview = l.webview_field(hwnd);

  std::wstring out = l.dir + L"\\w1.pdf";
  l.send("PDF@w1 5 " + escaped(out));
  EXPECT_EQ(l.next("GOT 5 "), "GOT 5 {\"ok\":true,\"path\":\"" + escaped(out) + "\"}");
  value s = l.state_of(hwnd);
  ASSERT_EQ(s["pdfs"].size(), 1u);
  EXPECT_EQ(s["pdfs"][0].str(), utf8_of(out));
  // Headless: the main window has no web view to print.
  l.send("PDF 6 " + escaped(out));
  EXPECT_EQ(l.next("GOT 6 "), "GOT 6 {\"ok\":false,\"error\":\"WebView2 runtime too old for PrintToPdf\"}");

  // An id of the window's page calls: the answer settles the call in that window (and
  // only a call the page made can be answered).
  for (int seq = 1; seq <= 4; ++seq) {
    l.call("{\"op\":\"postMessage\"," + webview + ",\"string\":\"" + std::to_string(seq) + ":{}\"}");
    EXPECT_EQ(l.next("CALL "), "CALL w1:" + std::to_string(seq) + " [\"{}\",\"file://\"]");
  }
  l.call("{\"op\":\"scriptResult\"," + webview + R"(,"result":"{\"found\":true,\"matches\":1,\"activeMatch\":1}"})");
  l.send("FIND w1:3 cat");
  EXPECT_TRUE(ran(l, hwnd, "window.__vorlResolve(3,true,\"{\\\"found\\\":true,\\\"matches\\\":1,\\\"activeMatch\\\":1}\")"));
  l.send("STOPFIND w1:4");
  EXPECT_TRUE(ran(l, hwnd, "getSelection().removeAllRanges()"));
  EXPECT_TRUE(ran(l, hwnd, "window.__vorlResolve(4,true,\"true\")"));
  // A window that does not exist: nothing to search, and nowhere to answer.
  l.send("FIND nosuch:5 cat");
  for (const auto& line : l.lines_until_barrier()) EXPECT_NE(line.rfind("GOT 5", 0), 0u) << line;
  EXPECT_EQ(l.quit(), 0u);
}

// Headless: no main window, so APPICON dresses the open windows, and windows opened later
// take its icons before the start-up icon.
TEST(MediaSecondary, HeadlessWindowsWearTheRunTimeIcons) {
  secondary_launcher l;
  auto open = [&](const std::string& id) {
    l.send("WINOPEN " + id + "\t" + utf8_of(l.page));
    HWND hwnd = l.window(peer::to_utf16(id));
    EXPECT_TRUE(hwnd);
    return hwnd;
  };
  auto icons = [&](HWND hwnd) {
    l.lines_until_barrier();
    return l.call("{\"op\":\"windowIcons\",\"hwnd\":" + std::to_string(reinterpret_cast<UINT_PTR>(hwnd)) + "}");
  };
  HWND w1 = open("w1");
  ASSERT_TRUE(w1);
  EXPECT_FALSE(icons(w1)["big"].boolean());
  std::wstring ico = l.dir + L"\\app.ico", bmp = l.dir + L"\\app.bmp";
  write_file(ico, ico_bytes());
  write_file(bmp, bmp_bytes());
  l.send("APPICON " + escaped(bmp));
  EXPECT_TRUE(icons(w1)["same"].boolean());
  l.send("APPICON " + escaped(ico));
  value v = icons(w1);
  EXPECT_TRUE(v["big"].boolean() && v["small"].boolean() && !v["same"].boolean()) << v.dump();
  HWND w2 = open("w2");
  v = icons(w2);
  EXPECT_EQ(v["bigWidth"].integer(), GetSystemMetrics(SM_CXICON)) << v.dump();
  EXPECT_EQ(v["smallWidth"].integer(), GetSystemMetrics(SM_CXSMICON)) << v.dump();
  EXPECT_FALSE(v["same"].boolean());
  // Restored: no start-up icon here, so none.
  l.send("APPICON");
  EXPECT_FALSE(icons(w1)["big"].boolean());
  EXPECT_FALSE(icons(w2)["small"].boolean());
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
