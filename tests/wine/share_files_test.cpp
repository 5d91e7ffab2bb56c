// Share files served to the page: a folder Wine serves as the network share
// \\<host>\media (a folder under the prefix's dosdevices\unc\<host>\media, which Wine's
// file system maps UNC paths to), read through the stand-in's web resource requests
// exactly as the browser would read the response.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "launch_fixture.h"
#include "polling.h"
#include "secondary_fixture.h"

using namespace vorlix::testing;
using vorlix::standin::json::quote;
using vorlix::standin::json::value;

namespace {

// Puts known files on a UNC share, asks for them by file URL through the control channel and
// checks status, headers and body of the response the page would get. wine_share builds the
// folders, the ShareFiles fixture fills them and only then starts the launcher, and request sends
// one webResource call and returns a snapshot with "raised" and "response". Bodies are compared as
// base64, made here independently, because they hold arbitrary bytes. Which page is shown affects
// the headers, so the tests wait for navigation before they ask.
std::string base64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to unsigned char comes first; a signed char such as 0xFF would otherwise extend its
    // sign over the upper bits. A single byte 0x4D gives n = 0x4D0000, indexes 19 and 16, and so
    // "TQ==".
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += abc[n >> 18];
    out += abc[(n >> 12) & 63];
    // A group of one byte gets two padding signs and a group of two gets one.
    out += i + 1 < bytes.size() ? abc[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? abc[n & 63] : '=';
  }
  return out;
}

// 1000 bytes of every value, NUL and 0xFF included.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  // As 7 is odd, any 256 consecutive bytes hold every value once: 3, 10, 17 and so on. A body read
  // from an offset wrong by less than 256 therefore differs at its first byte.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return s;
}

// \\<host>\<share> backed by a folder Wine maps that UNC name to.
struct wine_share {
  std::string host;
  std::wstring folder;  // the share's own folder, as a Windows path
  // Parent of the share's folder; another folder created here is a sibling share on the same host.
  std::wstring host_folder;

  explicit wine_share(const std::wstring& share) {
    // ASCII only, which the character-by-character widening into std::wstring below relies on. The
    // process id keeps parallel test processes on separate hosts.
    host = "vorlixshare" + std::to_string(GetCurrentProcessId());
    wchar_t prefix[MAX_PATH] = {};
    GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH);
    std::wstring unc = std::wstring(L"Z:") + prefix + L"\\dosdevices\\unc";
    for (auto& c : unc)
      if (c == L'/') c = L'\\';
    // CreateDirectoryW makes one level at a time, so the parents come first. Results are ignored
    // because a folder left from an earlier test already exists.
    CreateDirectoryW(unc.c_str(), nullptr);
    host_folder = unc + L"\\" + std::wstring(host.begin(), host.end());
    CreateDirectoryW(host_folder.c_str(), nullptr);
    folder = host_folder + L"\\" + share;
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  // The share name is fixed, so this fits a wine_share built with "media".
  std::wstring unc_path(const std::wstring& name) const {
    return L"\\\\" + std::wstring(host.begin(), host.end()) + L"\\media\\" + name;
  }
};

// headers_json is inserted as it is and must be a complete JSON object; extra, if given, must
// begin with a comma because it follows that object directly.
value request(normal_launcher& l, const std::string& uri, const std::string& headers_json = "{}",
              const std::string& extra = "") {
  return l.call(R"({"op":"webResource","uri":)" + quote(uri) + R"(,"headers":)" + headers_json + extra + "}");
}

// Gives an empty string when the file cannot be opened, so use it where the expected content is
// not empty.
std::string read_file(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  std::string out;
  if (f == INVALID_HANDLE_VALUE) return out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
  CloseHandle(f);
  return out;
}

class ShareFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(share.folder + L"\\My File.bin", bytes);
    // A sibling of media, outside the share: the target the climbing URLs try to reach.
    CreateDirectoryW((share.host_folder + L"\\private").c_str(), nullptr);
    write_file(share.host_folder + L"\\private\\secret.txt", "secret");
    // Wine really serves the folder as the share.
    ASSERT_EQ(read_file(share.unc_path(L"My File.bin")), bytes);
    // Started only after the files are in place and seen through the UNC path, so a failure later
    // on is the launcher's and not the share's.
    launcher.emplace();
    launcher->state_when(navigated);
    base = "file://" + share.host + "/media/";
  }
  void TearDown() override {
    // The launcher is still empty if the ASSERT in SetUp failed, and TearDown runs even then.
    if (launcher) EXPECT_EQ(launcher->quit(), 0u);
  }

  wine_share share{L"media"};
  const std::string bytes = pattern(1000);
  // Optional so that SetUp decides when the process starts; a plain member would start it before
  // the files exist.
  std::optional<normal_launcher> launcher;
  std::string base;
};

TEST_F(ShareFiles, RangesAnswerStatusHeadersAndBytes) {
  struct row {
    const char* range;  // nullptr: no Range header
    int status;
    std::size_t first, count;
    const char* content_range;  // nullptr: none
  };
  // An end past the file is cut to the last byte: 100-5000 gives 100-999, 900 bytes.
  // 18446744073709551615 is the largest 64-bit value, where computing end + 1 would wrap to 0.
  // Forms that are not served as ranges (suffix, several ranges, another unit, a start past the
  // end) fall back to 200 with the whole file.
  const row rows[] = {
      {nullptr, 200, 0, 1000, nullptr},
      {"bytes=0-", 206, 0, 1000, "bytes 0-999/1000"},
      {"bytes=100-199", 206, 100, 100, "bytes 100-199/1000"},
      {"bytes=900-", 206, 900, 100, "bytes 900-999/1000"},
      {"bytes=100-5000", 206, 100, 900, "bytes 100-999/1000"},
      {"bytes=0-18446744073709551615", 206, 0, 1000, "bytes 0-999/1000"},
      {"bytes=-100", 200, 0, 1000, nullptr},   // suffix
      {"bytes=2000-", 200, 0, 1000, nullptr},  // unsatisfiable
      {"bytes=0-1,5-6", 200, 0, 1000, nullptr},
      {"items=0-10", 200, 0, 1000, nullptr},
  };
  const std::string uri = base + "My%20File.bin";
  for (const auto& r : rows) {
    const std::string headers = r.range ? R"({"Range":)" + quote(r.range) + "}" : "{}";
    value snap = request(*launcher, uri, headers);
    SCOPED_TRACE(r.range ? r.range : "(none)");
    // ASSERT, since without a raised request there is no response for the checks below to judge.
    ASSERT_TRUE(snap["raised"].boolean()) << snap.dump();
    const value& resp = snap["response"];
    EXPECT_EQ(resp["status"].integer(), r.status) << snap.dump();
    EXPECT_EQ(resp["reason"].str(), r.status == 206 ? "Partial Content" : "OK");
    const value& h = resp["headers"];
    EXPECT_EQ(h["Access-Control-Allow-Origin"].str(), "*");  // the application's own file page
    EXPECT_EQ(h["Accept-Ranges"].str(), "bytes");
    EXPECT_EQ(h["Content-Length"].str(), std::to_string(r.count));
    EXPECT_EQ(h.has("Content-Range"), r.content_range != nullptr);
    if (r.content_range) EXPECT_EQ(h["Content-Range"].str(), r.content_range);
    // The exact number of headers, so one added by accident fails too: three, or four with
    // Content-Range.
    EXPECT_EQ(h.members().size(), r.content_range ? 4u : 3u) << h.dump();
    EXPECT_EQ(resp["bodySize"].integer(), static_cast<long long>(r.count));
    EXPECT_EQ(resp["bodyBase64"].str(), base64(bytes.substr(r.first, r.count)));
    EXPECT_FALSE(resp.has("bodyError"));
  }
}

TEST_F(ShareFiles, UrlsThatNameNoServableShareFileGetNoResponse) {
  // %2E is a dot, %5C a backslash and %20 a space, so the climbs show only after decoding; a check
  // on the raw URL text would miss them.
  for (const std::string& uri : std::initializer_list<std::string>{
           std::string("file:///C:/windows/win.ini"),     // local: the engine's own
           base + "missing.bin",                          // no such file
           base,                                          // the share's folder
           base + "My%20File.bin%00.txt",                 // embedded NUL
           base + "%2E%2E/private/secret.txt",            // out of the share
           base + "sub%5C..%5C..%5Cprivate%5Csecret.txt",
           "file://" + share.host + "/private/..%20/media/My%20File.bin",
       }) {
    value snap = request(*launcher, uri);
    EXPECT_TRUE(snap["raised"].boolean()) << uri;  // the filter matches every file URL
    EXPECT_FALSE(snap["response"].has("status")) << uri << ": " << snap.dump();
  }
  // The sibling share itself is servable: only the climb out was refused.
  value direct = request(*launcher, "file://" + share.host + "/private/secret.txt");
  // Shows that the refusals above do not come from an unreadable file or host.
  EXPECT_EQ(direct["response"]["body"].str(), "secret");
}

TEST_F(ShareFiles, OtherOriginsMayShowButNotReadShareFiles) {
  const std::string uri = base + "My%20File.bin";
  // The bytes are still served, so a foreign page can display them; without the allow header the
  // browser keeps its scripts from reading them.
  value foreign = request(*launcher, uri, R"({"Origin":"https://evil.example","Range":"bytes=0-9"})");
  EXPECT_EQ(foreign["response"]["status"].integer(), 206);
  EXPECT_FALSE(foreign["response"]["headers"].has("Access-Control-Allow-Origin")) << foreign.dump();
  EXPECT_EQ(foreign["response"]["bodySize"].integer(), 10);

  // A file page sends the origin "null", and so does an opaque frame. It is allowed here only
  // because the application's own file page is showing.
  value file_page = request(*launcher, uri, R"({"Origin":"null"})");
  EXPECT_EQ(file_page["response"]["headers"]["Access-Control-Allow-Origin"].str(), "*");

  // Once a remote page is shown, neither its requests nor its opaque frames may read.
  const std::string remote = "https://evil.example/page";
  launcher->call(R"({"op":"navigate","url":)" + quote(remote) + "}");
  // Navigation is asynchronous; asking before the new URL is in the state could still be judged
  // against the file page.
  value s = launcher->state_when([&](const value& st) { return st["url"].str() == remote; });
  ASSERT_EQ(s["url"].str(), remote);
  // The empty headers and "null" both got the allow header while the file page was shown, so the
  // page now showing decides, not the request alone.
  for (const char* headers : {"{}", R"({"Origin":"null"})", R"({"Origin":"https://evil.example"})"}) {
    value snap = request(*launcher, uri, headers);
    EXPECT_EQ(snap["response"]["status"].integer(), 200) << headers;
    EXPECT_FALSE(snap["response"]["headers"].has("Access-Control-Allow-Origin")) << headers << snap.dump();
  }
}

TEST_F(ShareFiles, AFileThatChangesWhileServedFailsTheBody) {
  write_file(share.folder + L"\\changing.bin", bytes);
  const std::wstring path = share.folder + L"\\changing.bin";
  // Shrinks the file between the response and the reading of its body.
  std::string resize = R"(,"resizeBeforeRead":{"path":)" + quote(utf8_of(path)) + R"(,"size":500})";
  value snap = request(*launcher, base + "changing.bin", R"({"Range":"bytes=100-"})", resize);
  const value& resp = snap["response"];
  EXPECT_EQ(resp["status"].integer(), 206);
  // The length was promised from the original size: 1000 - 100 = 900.
  EXPECT_EQ(resp["headers"]["Content-Length"].str(), "900");
  EXPECT_TRUE(resp.has("bodyError")) << snap.dump();
  // Nothing is delivered, although 400 bytes from offset 100 on still exist in the 500 left: a
  // short body would break the promised length.
  EXPECT_EQ(resp["bodySize"].integer(), 0);

  // Grown: the promised range would now be a different file's bytes.
  write_file(path, bytes);
  // The first 1000 bytes still exist in the grown file, yet the body must fail, so any change of
  // size counts and not just a lack of data.
  resize = R"(,"resizeBeforeRead":{"path":)" + quote(utf8_of(path)) + R"(,"size":2000})";
  snap = request(*launcher, base + "changing.bin", "{}", resize);
  EXPECT_TRUE(snap["response"].has("bodyError")) << snap.dump();
}

// Secondary windows and popups serve share files as the main window does.
TEST(ShareFilesElsewhere, SecondaryWindowsAndPopupsServeThem) {
  wine_share share{L"media"};
  const std::string bytes = pattern(1000);
  write_file(share.folder + L"\\My File.bin", bytes);
  secondary_launcher l(env_list{{L"VORLIX_POPUPS", L"window"}});
  l.send("WINOPEN w1\t" + utf8_of(l.page));
  HWND w = l.window(L"w1");
  ASSERT_TRUE(w);
  const std::string w1 = l.webview_field(w);
  l.call("{\"op\":\"newWindow\"," + w1 + ",\"url\":\"about:blank\",\"features\":{}}");
  ASSERT_TRUE(l.next("POPUPQ p1 popup1\tw1\t"));
  HWND p = l.popup(w);
  ASSERT_TRUE(p);
  const std::string popup = l.webview_field(p);
  // Its handler comes with the request's answer, which also starts its first document.
  value first = l.state_when(p, [](const value& v) { return !v["navigations"].items().empty(); });
  // Once, after the answer: one added before it would serve nothing and then twice.
  EXPECT_EQ(first["handlers"]["WebResourceRequested"].integer(), 1) << first["handlers"].dump();
  for (const std::string& view : {w1, popup}) {
    value snap = l.call("{\"op\":\"webResource\"," + view + ",\"uri\":" +
                        quote("file://" + share.host + "/media/My%20File.bin") +
                        ",\"headers\":{\"Range\":\"bytes=10-19\"}}");
    EXPECT_EQ(snap["response"]["status"].integer(), 206) << view << snap.dump();
    EXPECT_EQ(snap["response"]["headers"]["Content-Range"].str(), "bytes 10-19/1000");
    EXPECT_EQ(snap["response"]["bodyBase64"].str(), base64(bytes.substr(10, 10)));
  }
  EXPECT_EQ(l.quit(), 0u);
}

// The application's own web windows may read share files by script: every page the
// backend opened counts (the main page and WINOPEN targets), a page a window's page
// opened does not.
TEST(ShareFilesElsewhere, PagesTheBackendOpenedMayReadThem) {
  wine_share share{L"media"};
  write_file(share.folder + L"\\My File.bin", pattern(100));
  secondary_launcher l(env_list{{L"VORLIX_POPUPS", L"window"}});
  l.send("WINOPEN player\thttps://player.example/p.html");
  HWND w = l.window(L"player");
  ASSERT_TRUE(w);
  const std::string player = l.webview_field(w);
  l.call("{\"op\":\"newWindow\"," + player + ",\"url\":\"https://popup.example/\",\"features\":{}}");
  ASSERT_TRUE(l.next("POPUPQ p1 popup1\tplayer\t"));
  HWND p = l.popup(w);
  ASSERT_TRUE(p);
  const std::string popup = l.webview_field(p);
  struct row {
    const std::string* view;
    const char* origin;
    bool readable;
  };
  const row rows[] = {
      {&player, "https://player.example", true},
      {&player, "https://PLAYER.example:443", true},
      {&player, "https://evil.example", false},
      {&player, "https://player.example@evil.example", false},
      {&popup, "https://popup.example", false},
      {&popup, "https://player.example", true},  // an origin the backend opened, from any window
  };
  for (const row& r : rows) {
    value snap = l.call("{\"op\":\"webResource\"," + *r.view + ",\"uri\":" +
                        quote("file://" + share.host + "/media/My%20File.bin") + ",\"headers\":{\"Origin\":" +
                        quote(r.origin) + ",\"Range\":\"bytes=0-9\"}}");
    EXPECT_EQ(snap["response"]["status"].integer(), 206) << r.origin << snap.dump();
    EXPECT_EQ(snap["response"]["headers"].has("Access-Control-Allow-Origin"), r.readable) << r.origin << snap.dump();
  }
  EXPECT_EQ(l.quit(), 0u);
}

// Declared rules decide who reads: "shares" for the page's origin, whoever opened it.
TEST(ShareFilesElsewhere, DeclaredRulesGiveSharesToTheirPagesOnly) {
  wine_share share{L"media"};
  write_file(share.folder + L"\\My File.bin", pattern(100));
  secondary_launcher l(env_list{{L"VORLIX_POLICY", L"https://media.example navigate shares; https://app.example navigate"}});
  l.send("WINOPEN media\thttps://media.example/p.html");
  l.send("WINOPEN app\thttps://app.example/p.html");
  l.send("POLICY@narrow https://media.example navigate");  // the window's own list takes "shares" away
  l.send("WINOPEN narrow\thttps://media.example/p.html");
  struct row {
    const wchar_t* window;
    const char* origin;
    bool readable;
  };
  const row rows[] = {
      {L"media", "https://media.example", true},
      {L"media", "null", true},
      {L"media", "https://evil.example", false},
      {L"app", "https://app.example", false},  // opened by the backend, but no "shares"
      {L"narrow", "https://media.example", false},
      {L"narrow", "null", false},
  };
  for (const row& r : rows) {
    HWND w = l.window(r.window);
    ASSERT_TRUE(w);
    l.state_when(w, [](const value& v) { return v["url"].str().rfind("https://", 0) == 0; });
    value snap = l.call("{\"op\":\"webResource\"," + l.webview_field(w) + ",\"uri\":" +
                        quote("file://" + share.host + "/media/My%20File.bin") + ",\"headers\":{\"Origin\":" +
                        quote(r.origin) + "}}");
    EXPECT_EQ(snap["response"]["status"].integer(), 200) << r.origin << snap.dump();
    EXPECT_EQ(snap["response"]["headers"].has("Access-Control-Allow-Origin"), r.readable) << r.origin << snap.dump();
  }
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
