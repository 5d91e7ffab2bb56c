// Print to PDF, print, find in page and the window icons of a normal launch on the
// stand-in runtime.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch_fixture.h"
#include "media_files.h"

using namespace vorlix::testing;
using vorlix::standin::json::value;

namespace {

std::string escaped(const std::wstring& path) {
  std::string out;
  for (char c : utf8_of(path)) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

std::string json_path(const std::wstring& path) { return escaped(path); }  // JSON quoting doubles "\" too

std::string read_file(const std::wstring& path) {
  std::string out;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // A missing file reads as empty, so taking its first four characters below fails the comparison
  // instead of throwing.
  if (f == INVALID_HANDLE_VALUE) return out;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n) out.append(buf, n);
  CloseHandle(f);
  return out;
}

std::vector<std::string> executed(const value& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s["executed"].size(); ++i) out.push_back(s["executed"][i].str());
  return out;
}

bool ran(normal_launcher& l, const std::string& code) {
  value s = l.state_when([&](const value& v) {
    for (auto& c : executed(v))
      if (c == code) return true;
    return false;
  });
  // The returned state is searched again, so the result rests on what that state holds and not on
  // why the wait ended.
  for (auto& c : executed(s))
    if (c == code) return true;
  return false;
}

TEST(MediaWebView, PrintToPdfWritesTheFileThroughTheWebView) {
  normal_launcher l;
  l.state_when(navigated);
  std::wstring out = l.dir + L"\\page.pdf";
  l.send("PDF 1 " + escaped(out));
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT 1 {\"ok\":true,\"path\":\"" + json_path(out) + "\"}");
  // The answer alone would not prove that a file was written, so its first bytes are checked too.
  EXPECT_EQ(read_file(out).substr(0, 4), "%PDF");
  // Naming the main window explicitly gives the same result as naming none.
  l.send("PDF@main 2 " + escaped(l.dir + L"\\again.pdf"));
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT 2 {\"ok\":true,\"path\":\"" + json_path(l.dir + L"\\again.pdf") + "\"}");
  // The runtime cannot write there: the completion reports failure.
  l.send("PDF 3 " + escaped(l.dir + L"\\no\\such\\dir\\x.pdf"));
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT 3 {\"ok\":false,\"error\":\"pdf failed\"}");
  l.send("PDF@nosuch 4 " + escaped(out));
  // An unknown window has no web view to print and gets the same message as an old runtime. Other
  // tests here use this quick answer as a marker.
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT 4 {\"ok\":false,\"error\":\"WebView2 runtime too old for PrintToPdf\"}");
  value s = l.state();
  // The failed request 3 reached the runtime and is counted; request 4 was turned down before it
  // got there.
  ASSERT_EQ(s["pdfs"].size(), 3u);
  EXPECT_EQ(s["pdfs"][0].str(), utf8_of(out));
  // PRINT has no answer of its own, so the script it runs in the page is the evidence.
  l.send("PRINT");
  EXPECT_TRUE(ran(l, "window.print()"));
  EXPECT_EQ(l.quit(), 0u);
}

TEST(MediaWebView, PrintToPdfNeedsANewEnoughRuntime) {
  launch_options o;
  o.env = {{L"VORLIX_STANDIN_WEBVIEW_VERSION", L"6"}};
  normal_launcher l(o);
  l.state_when(navigated);
  l.send("PDF 1 " + escaped(l.dir + L"\\page.pdf"));
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT 1 {\"ok\":false,\"error\":\"WebView2 runtime too old for PrintToPdf\"}");
  // The refusal comes before any file is created.
  EXPECT_EQ(GetFileAttributesW((l.dir + L"\\page.pdf").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(l.quit(), 0u);
}

bool ends_with(const std::string& s, const std::string& tail) {
  // The size is compared first; otherwise the subtraction would wrap for a string shorter than the
  // tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(MediaWebView, FindRunsTheFindScriptAndRoutesItsResult) {
  normal_launcher l;
  l.state_when(navigated);
  // The stand-in hands queued results to the next evaluations that wait for one.
  const std::string hit = "{\"found\":true,\"matches\":5,\"activeMatch\":2}";
  l.call(R"({"op":"scriptResult","result":"{\"found\":true,\"matches\":5,\"activeMatch\":2}"})");
  // The tabs separate the term, the forward flag and the match-case flag. The script takes the
  // last two the other way round, so "1" and "0" here become (false, true) below.
  l.send("FIND q5 the\t1\t0");
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT 5 " + hit);
  std::vector<std::string> codes = executed(l.state());
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back().rfind("(function(term, matchCase, forward)", 0), 0u);
  EXPECT_TRUE(ends_with(codes.back(), "(\"the\",false,true)")) << codes.back().substr(codes.back().size() - 40);

  // Backwards with match case; the page answers null.
  l.call(R"({"op":"scriptResult","result":"null"})");
  // Spaces and quotes belong to the term, as only tabs end a field. The quotes must arrive
  // escaped, or they would close the string in the script.
  l.send("FIND q6 The \"x\"\t0\t1");
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT 6 {\"found\":false}");
  EXPECT_TRUE(ends_with(executed(l.state()).back(), "(\"The \\\"x\\\"\",true,false)"));
  // A failed evaluation.
  l.call(R"({"op":"scriptResult","result":"{}","hr":2147500037})");
  l.send("FIND q7 the");
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT 7 {\"found\":false}");
  // Nothing to look for: answered at once, nothing runs in the page.
  std::size_t before = executed(l.state()).size();
  l.send("FIND q8 \t1\t0");
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT 8 {\"found\":false}");
  l.send("STOPFIND q9");
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait), "GOT 9 true");
  codes = executed(l.state());
  ASSERT_EQ(codes.size(), before + 1);
  EXPECT_EQ(codes.back(), "getSelection().removeAllRanges()");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(MediaWebView, AppIconReplacesAndRestoresTheMainWindowsIcons) {
  normal_launcher l;
  HWND main = top_of(l.state_when(navigated));
  // The window handle travels as a decimal number in the JSON request.
  auto icons = [&] { return l.call("{\"op\":\"windowIcons\",\"hwnd\":" + std::to_string(reinterpret_cast<UINT_PTR>(main)) + "}"); };
  auto after_commands = [&](const std::string& line) {
    l.send(line);
    // APPICON sends no answer. Reading the icons right after it could still show the old ones, so
    // this second command marks the point where it is done.
    l.send("PDF@nosuch 0 x.pdf");  // answered once the line before it has run
    EXPECT_TRUE(l.server.read_until("GOT 0 ", launch_wait));
    return icons();
  };
  EXPECT_FALSE(icons()["big"].boolean());  // no VORLIX_ICON

  std::wstring ico = l.dir + L"\\app.ico", bmp = l.dir + L"\\app.bmp";
  write_file(ico, ico_bytes());
  write_file(bmp, bmp_bytes());
  // An icon file gives each size its own image.
  value v = after_commands("APPICON " + escaped(ico));
  EXPECT_TRUE(v["big"].boolean() && v["small"].boolean()) << v.dump();
  EXPECT_FALSE(v["same"].boolean());
  EXPECT_EQ(v["bigWidth"].integer(), GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(v["smallWidth"].integer(), GetSystemMetrics(SM_CXSMICON));
  // Any other image: one icon for both.
  v = after_commands("APPICON " + escaped(bmp));
  EXPECT_TRUE(v["same"].boolean()) << v.dump();
  // Not an image: nothing changes. No path: the start-up icon, here none.
  v = after_commands("APPICON " + escaped(l.dir + L"\\page.html"));
  // Both sizes still share one icon, as the bitmap left them; the .ico before it had given two.
  EXPECT_TRUE(v["same"].boolean()) << v.dump();
  v = after_commands("APPICON");
  EXPECT_FALSE(v["big"].boolean() || v["small"].boolean()) << v.dump();
  EXPECT_EQ(l.quit(), 0u);
}

TEST(MediaWebView, TaskbarDecorationsOfALiveMainWindowAnswerNothing) {
  normal_launcher l;
  l.state_when(navigated);
  // The lines cover one, two and three digits, a fraction above 1, a missing file, and the bare
  // forms without a value.
  for (const char* line : {"BADGE 3", "BADGE 42", "BADGE 123", "BADGE", "PROGRESS 0.25", "PROGRESS 1.7",
                           "PROGRESS", "ATTENTION", "ATTENTION 1", "APPICON C:\\\\no\\\\such.ico", "APPICON"})
    l.send(line);
  l.send("PDF@nosuch 1 x.pdf");
  // This has to be the first "GOT" line to arrive; an answer to one of the decorations would be
  // read in its place.
  EXPECT_EQ(l.server.read_until("GOT ", launch_wait),
            "GOT 1 {\"ok\":false,\"error\":\"WebView2 runtime too old for PrintToPdf\"}");
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
