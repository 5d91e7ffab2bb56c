// Share files: which bytes a Range header asks for, the header block, the UNC path a URL
// names, and which pages may read the bytes by script.
#include <gtest/gtest.h>

#include <cstdint>

#include "webviews/share_files/byte_range.h"
#include "webviews/share_files/cors_rule.h"
#include "webviews/share_files/response_headers.h"
#include "webviews/share_files/share_path.h"

namespace vorlix::webviews::share_files {
namespace {

// The largest possible size puts the last byte at max64 - 1, where careless additions in the range
// arithmetic would wrap to zero.
constexpr std::uint64_t max64 = UINT64_MAX;

TEST(ShareRange, TheOneRangeFormIsServedEverythingElseIsTheWholeFile) {
  struct row {
    const char* header;
    std::uint64_t size;
    byte_range want;
  };
  // The values are the partial flag, the first byte and the byte count. A header that cannot be
  // served falls back to this whole-file answer, not to an error.
  const byte_range whole1000{false, 0, 1000};
  // Range ends are inclusive, so 100-199 is 199 - 100 + 1 = 100 bytes. An end below the start
  // counts as no end: 5-2 gives the 995 bytes from 5 on. Blanks around the numbers are accepted,
  // but the unit must be lower-case "bytes" and other characters after a number reject the header.
  // An end of 18446744073709551615 has to be clamped before one is added, or the count would wrap
  // to zero.
  const row rows[] = {
      {"", 1000, whole1000},
      {"bytes=0-", 1000, {true, 0, 1000}},
      {"bytes=100-199", 1000, {true, 100, 100}},
      {"bytes=100-5000", 1000, {true, 100, 900}},  // end clamped to the last byte
      {"bytes=999-999", 1000, {true, 999, 1}},
      {"bytes=100", 1000, {true, 100, 900}},        // no "-": up to the end
      {"bytes= 5 - 9 ", 1000, {true, 5, 5}},
      {"bytes=5-2", 1000, {true, 5, 995}},           // end below the start: to the end
      {"bytes=2000-", 1000, whole1000},              // starts past the end
      {"bytes=1000-1000", 1000, whole1000},
      {"bytes=-500", 1000, whole1000},               // suffix ranges
      {"bytes=-0", 1000, whole1000},
      {"bytes=0-18446744073709551615", 1000, {true, 0, 1000}},
      {"bytes=18446744073709551615-", 1000, whole1000},
      {"bytes=99999999999999999999999999-", 1000, whole1000},  // saturates, no wrap
      {"bytes=0-99999999999999999999999999", 1000, {true, 0, 1000}},
      {"bytes=0-1,5-6", 1000, whole1000},            // several ranges
      {"bytes=0-1, 5-", 1000, whole1000},
      {"bytes=abc", 1000, whole1000},
      {"bytes=1-x", 1000, whole1000},
      {"bytes=1-2x", 1000, whole1000},
      {"bytes=1x", 1000, whole1000},
      {"bytes=", 1000, whole1000},
      {"items=0-10", 1000, whole1000},
      {"Bytes=0-10", 1000, whole1000},
      {"0-10", 1000, whole1000},
      {"bytes=0-", 0, {false, 0, 0}},                // empty file: nothing to point into
      {"bytes=0-0", 0, {false, 0, 0}},
      {"bytes=0-", max64, {true, 0, max64}},
      {"bytes=5-", max64, {true, 5, max64 - 5}},
      {"bytes=18446744073709551614-", max64, {true, max64 - 1, 1}},
  };
  for (const auto& r : rows) {
    const byte_range got = select_range(r.header, r.size);
    EXPECT_EQ(got, r.want) << r.header << " on " << r.size;
    EXPECT_LE(got.count, r.size) << r.header;
    // Written as a subtraction because first + count could wrap near max64 and hide a bad range.
    // It relies on the check above: the count must not exceed the size.
    EXPECT_LE(got.first, r.size - got.count) << r.header;  // never past the file
  }
}

TEST(ShareHeaders, BlockForWholeAndPartialResponses) {
  // Lines are joined by a single \n with none after the last. The final argument decides whether
  // the cross-origin line is present. Content-Length is the number of bytes sent, not the file
  // size, and Content-Range names the last byte inclusively: 100 + 100 - 1 = 199.
  EXPECT_EQ(response_headers({false, 0, 1000}, 1000, true),
            "Access-Control-Allow-Origin: *\nAccept-Ranges: bytes\nContent-Length: 1000");
  EXPECT_EQ(response_headers({true, 100, 100}, 1000, true),
            "Access-Control-Allow-Origin: *\nAccept-Ranges: bytes\nContent-Length: 100\n"
            "Content-Range: bytes 100-199/1000");
  // A partial answer keeps its Content-Range even when it covers the whole one-byte file.
  EXPECT_EQ(response_headers({true, 0, 1}, 1, false), "Accept-Ranges: bytes\nContent-Length: 1\nContent-Range: bytes 0-0/1");
  EXPECT_EQ(response_headers({false, 0, 0}, 0, false), "Accept-Ranges: bytes\nContent-Length: 0");
  // The last byte is 1 + (max64 - 1) - 1 = max64 - 1, worked out without passing the 64-bit limit.
  EXPECT_EQ(response_headers({true, 1, max64 - 1}, max64, false),
            "Accept-Ranges: bytes\nContent-Length: 18446744073709551614\n"
            "Content-Range: bytes 1-18446744073709551614/18446744073709551615");
}

// A usable URL needs both a server and a share. The path is percent-decoded once and slashes
// become backslashes; "+" stays a plus sign because this is a path, not form data. A stray or
// non-hex % is kept as it is, while decoded bytes that are not valid UTF-8, or that include a NUL,
// refuse the URL.
TEST(SharePath, UrlsThatNameAShareAndTheirPaths) {
  struct row {
    const char* url;
    const char* path;  // nullptr: refused
  };
  // Dot segments have to be looked for after decoding, since %2E%2E, %2F and %5C turn into dots
  // and separators only then. Segments made of dots and blanks are refused as well, but "..a" is
  // an ordinary name. The reserved share names are compared whole and without regard to case, so
  // "PIPE" is refused and "pipes" is served.
  const row rows[] = {
      {"file://server/share/a.mp3", "\\\\server\\share\\a.mp3"},
      {"file://server/share/My%20Music/a%2Bb+c.mp3", "\\\\server\\share\\My Music\\a+b+c.mp3"},
      {"file://server/share/%C3%A9t%C3%A9.txt", "\\\\server\\share\\\xC3\xA9t\xC3\xA9.txt"},
      {"file://server/share/100%/x%4", "\\\\server\\share\\100%\\x%4"},  // stray % kept
      {"file://server/share/%zz%4g", "\\\\server\\share\\%zz%4g"},       // not hex: kept
      {"file://server/share/dir/", "\\\\server\\share\\dir"},
      {"file://server/share", "\\\\server\\share"},
      {"file://server/share/a%5Cb", "\\\\server\\share\\a\\b"},
      {"file://server/share/a.b.c", "\\\\server\\share\\a.b.c"},
      {"file://server/share/..a", "\\\\server\\share\\..a"},
      {"file:///C:/local.txt", nullptr},  // local file URL
      {"file://", nullptr},
      {"file://s", nullptr},
      {"file://server", nullptr},
      {"file://server/", nullptr},
      {"http://server/share/a", nullptr},
      {"file://server/share/a%00.txt", nullptr},  // embedded NUL
      {"file://server/share/%00", nullptr},
      {"file://server/share/%FF.txt", nullptr},   // not UTF-8
      {"file://server/share/%C0%AF", nullptr},    // overlong
      {"file://server/share/%ED%A0%80", nullptr}, // surrogate
      {"file://server/share/%E2%82", nullptr},    // cut short
      {"file://server/share/../other/x", nullptr},
      {"file://server/share/a/%2E%2E/%2e%2e/x", nullptr},
      {"file://server/share/a%2F..%2F..%2Fx", nullptr},
      {"file://server/share/a%5C..%5C..%5Cx", nullptr},
      {"file://server/share/.%20/x", nullptr},    // Windows trims ". " and "... " to dots
      {"file://server/share/.../x", nullptr},
      {"file://server/share/./x", nullptr},
      {"file://server/../x/y", nullptr},
      {"file://./C:/Windows/win.ini", nullptr},   // device namespaces
      {"file://%3F/C:/Windows/win.ini", nullptr},
      {"file://?/C:/x", nullptr},
      {"file://localhost/pipe/backend", nullptr},  // a server's named pipes and mailslots
      {"file://server/PIPE/x", nullptr},
      {"file://server/MailSlot/x", nullptr},
      {"file://server/IPC$/x", nullptr},
      {"file://server/pipes/x", "\\\\server\\pipes\\x"},
  };
  for (const auto& r : rows) {
    const auto got = share_path_of(r.url);
    if (r.path) {
      EXPECT_EQ(got.value_or("<refused>"), r.path) << r.url;
    } else {
      EXPECT_FALSE(got) << r.url << " -> " << got.value_or("");
    }
  }
  EXPECT_TRUE(is_share_url("file://server/x"));
  EXPECT_FALSE(is_share_url("file:///C:/x"));
  EXPECT_FALSE(is_share_url("file://"));
}

TEST(ShareCors, OnlyTheApplicationsOwnOriginsMayRead) {
  struct row {
    const char* origin;    // request's Origin header
    const char* document;  // the web view's document
    const char* app;       // the page the launcher opened
    bool allowed;
  };
  const row rows[] = {
      {"", "file:///C:/app/index.html", "C:/app/index.html", true},
      {"null", "file:///C:/app/index.html", "file:///C:/app/index.html", true},
      {"", "https://app.example/x", "https://app.example/index.html", true},
      {"https://app.example", "https://app.example/x", "https://app.example/", true},
      {"https://APP.example", "https://app.example/x", "https://app.example:443/", true},
      {"", "https://evil.example/", "https://app.example/", false},
      {"https://evil.example", "https://app.example/", "https://app.example/", false},
      {"https://evil.example", "file:///C:/app/index.html", "file:///C:/app/index.html", false},
      {"null", "https://evil.example/", "file:///C:/app/index.html", false},  // a data: or sandboxed frame
      {"https://app.example:8443", "https://app.example/", "https://app.example/", false},
      {"http://app.example", "http://app.example/", "https://app.example/", false},
      {"", "", "file:///C:/app/index.html", false},
      {"", "about:blank", "file:///C:/app/index.html", false},
      {"http://", "http://", "http://", false},
      {"", "file://server/share/page.html", "https://app.example/", true},
      {"https://app.example@evil.example", "https://evil.example/", "https://app.example/", false},
      {"", "https://app.example@evil.example/", "https://app.example/", false},
  };
  for (const auto& r : rows) {
    app_origins own;
    own.add_page(r.app);
    EXPECT_EQ(allows_cross_origin_read(r.origin, r.document, own), r.allowed)
        << r.origin << " | " << r.document << " | " << r.app;
  }
}

// Every page the backend opened counts, in whichever window; nothing else joins them.
TEST(ShareCors, EveryPageTheBackendOpenedIsTheApplicationsOwn) {
  app_origins own;
  for (const char* page : {"https://app.example/index.html", "https://player.example/p.html",
                           "http://localhost:8080/tool", "about:blank", "https://", "not a url"})
    own.add_page(page);
  struct row {
    const char* origin;
    bool allowed;
  };
  const row rows[] = {
      {"https://app.example", true},       {"https://player.example", true},  {"https://PLAYER.example", true},
      {"http://localhost:8080", true},     {"http://localhost", false},       {"https://player.example:444", false},
      {"http://player.example", false},    {"https://sub.player.example", false}, {"null", false},
      {"https://", false},                 {"https://evil.example", false},
  };
  for (const auto& r : rows) EXPECT_EQ(allows_cross_origin_read(r.origin, "", own), r.allowed) << r.origin;
  EXPECT_FALSE(own.contains("null"));
  EXPECT_FALSE(own.contains("https://"));
}

// Declared rules decide in the windows they cover: "shares" for the document and for the
// Origin a request names; elsewhere the application's own origins, as before.
TEST(ShareCors, DeclaredRulesGiveSharesToTheirPagesOnly) {
  app_origins own;
  own.add_page("https://app.example/");
  bridge::policy::policy_book rules;
  rules.set_window("w1", "https://media.example shares; file:// calls");
  struct row {
    const char* window;
    const char* origin;
    const char* document;
    bool readable;
  };
  const row rows[] = {
      {"w1", "", "https://media.example/p", true},
      {"w1", "https://media.example", "https://media.example/p", true},
      {"w1", "null", "https://media.example/p", true},
      {"w1", "https://evil.example", "https://media.example/p", false},
      {"w1", "https://media.example", "https://evil.example/", false},
      {"w1", "", "https://app.example/", false},        // the backend's page, but no "shares"
      {"w1", "", "file:///C:/app/index.html", false},   // file pages too
      {"w1", "", "https://media.example@evil.example/", false},
      {"main", "", "https://app.example/", true},       // no rules for main: as before
      {"main", "", "https://media.example/", false},
  };
  for (const row& r : rows)
    EXPECT_EQ(readable_in(r.window, r.origin, r.document, own, rules), r.readable)
        << r.window << " | " << r.origin << " | " << r.document;
}

}  // namespace
}  // namespace vorlix::webviews::share_files
