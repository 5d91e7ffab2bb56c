// Things that go wrong the way they do in the runtime: a URI Navigate refuses, a file URL
// whose file is not there, a navigation that commits an error page and then fails, a
// renderer that stops answering and a browser process that exits.
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host_window.h"
#include "standin_client.h"
#include "standin_testing.h"

using Microsoft::WRL::ComPtr;
namespace st = vorlix::standin;
namespace stt = vorlix::standin::testing;

namespace {

// Puts a web view through navigations and processes that go wrong and compares the events it
// raises with the expected ones. The fixture's handlers write a short line into one shared log as
// navigation events arrive; navigate clears that log, starts a load, pumps messages until the
// completion count rises and returns the lines. Failures that a URL cannot cause are set up
// through request, which sends an operation naming the host window to the control channel. Tests
// wait by pumping messages, not by blocking, so a check that nothing happened has to pump for a
// while first.
std::string utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// The path from GetTempPathW already ends in a backslash, so the name is appended directly. The
// process id keeps runs apart: in process 42, "standin-nav-" gives a folder "standin-nav-42". A
// folder that already exists is accepted.
std::wstring temp_folder(const wchar_t* name) {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring dir = std::wstring(tmp) + name + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

// Returns void because ASSERT_NE needs it. A file that cannot be created fails the test but ends
// this helper alone; the caller goes on.
void write_file(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << utf8(path);
  DWORD n = 0;
  // 13 is the length of the markup, so no terminator reaches the file.
  WriteFile(f, "<html></html>", 13, &n, nullptr);
  CloseHandle(f);
}

// file:/// URL of a Windows path: slashes, and a few escapes written the way a careful host
// would (space, "#", non-ASCII as UTF-8).
std::wstring file_url(const std::wstring& path) {
  std::string bytes = utf8(path);
  std::wstring out = L"file:///";
  static const char hex[] = "0123456789ABCDEF";
  // The byte has to be unsigned: as a negative char it would miss the 0x80 test and index outside
  // hex.
  for (unsigned char c : bytes) {
    if (c == '\\') out += L'/';
    else if (c == ' ' || c == '#' || c == '%' || c >= 0x80) {
      // High half first, then low: "#" is 0x23 and becomes %23. "%" is escaped as well, or a
      // folder named "a%20b" would be read back as "a b".
      out += L'%';
      out += static_cast<wchar_t>(hex[c >> 4]);
      out += static_cast<wchar_t>(hex[c & 15]);
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

// Gives each test its own window and web view, with handlers that record navigation events in the
// order they arrive.
class StandinFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    // WebView2 is used from a single-threaded apartment with a message loop, so this comes before
    // the web view is made.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    window_ = vorlix::testing::hidden_host_window(L"StandinFailuresHost");
    ASSERT_NE(window_, nullptr);
    h_ = stt::open_webview(window_);
    ASSERT_TRUE(h_.webview);
    // One token serves all three registrations, since no handler is removed by its token.
    EventRegistrationToken t;
    h_.webview->add_NavigationStarting(
        stt::handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
            [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) {
              log_.push_back("start");
              return S_OK;
            })
            .Get(),
        &t);
    h_.webview->add_ContentLoading(
        stt::handler<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*>(
            [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs* a) {
              BOOL error_page = FALSE;
              a->get_IsErrorPage(&error_page);
              log_.push_back(error_page ? "content error-page" : "content");
              return S_OK;
            })
            .Get(),
        &t);
    h_.webview->add_NavigationCompleted(
        stt::handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>(
            [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* a) {
              BOOL ok = FALSE;
              COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
              a->get_IsSuccess(&ok);
              a->get_WebErrorStatus(&status);
              // The status is written only for a failure, so lines read "done ok" or "done failed
              // 13".
              log_.push_back(ok ? "done ok" : "done failed " + std::to_string(status));
              // navigate waits on this count, which also rises when a navigation fails.
              ++completed_;
              return S_OK;
            })
            .Get(),
        &t);
  }
  // Sends one operation for this test's window. The fields are raw JSON members and must not be
  // empty, because a comma is put in front of them: with window 100, "kind":"browserExited" gives
  // {"op":"processFailed","hwnd":100,"kind":"browserExited"}.
  st::json::value request(const std::string& op, const std::string& fields) {
    // Shared by the tests of this process. It connects on first use, and an attempt that failed is
    // made again on the next call.
    static std::optional<st::client> c;
    if (!c) c = st::client::connect(GetCurrentProcessId(), 5000);
    EXPECT_TRUE(c.has_value());
    // An EXPECT does not stop the function, and ASSERT cannot be used where a value is returned,
    // so this keeps the empty optional from being dereferenced.
    if (!c) return {};
    return stt::call_pumping(*c, "{\"op\":\"" + op + "\",\"hwnd\":" +
                                     std::to_string(reinterpret_cast<UINT_PTR>(window_)) + "," + fields + "}");
  }

  // Also runs when SetUp stopped at a failed ASSERT, hence the null checks. The web view is closed
  // and its references dropped before the window that hosts it is destroyed.
  void TearDown() override {
    if (h_.controller) h_.controller->Close();
    h_ = {};
    if (window_) DestroyWindow(window_);
  }

  // The events of one navigation, up to its completion.
  std::vector<std::string> navigate(const std::wstring& url) {
    log_.clear();
    // The count is not reset; any rise above this value is the completion waited for. On a timeout
    // the partial log is still returned, so the caller's comparison shows how far the navigation
    // got.
    int before = completed_;
    EXPECT_EQ(h_.webview->Navigate(url.c_str()), S_OK) << utf8(url);
    EXPECT_TRUE(stt::pump_until([&] { return completed_ > before; })) << utf8(url);
    return log_;
  }

  // Besides hosting the web view, its handle is what request uses to say which web view is meant.
  HWND window_ = nullptr;
  stt::hosted h_;
  std::vector<std::string> log_;
  int completed_ = 0;
};

using lines = std::vector<std::string>;
const lines loads{"start", "content", "done ok"};
// The 0 is COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, the status expected for a file that is not
// there. The error page commits before the failed completion.
const lines error_page{"start", "content error-page", "done failed 0"};

TEST_F(StandinFailures, NavigateRefusesWhatIsNotAnAbsoluteUri) {
  // Among these are a missing scheme, a scheme with no host, a space in the host and a scheme that
  // starts with a digit.
  for (const wchar_t* uri : {L"", L"localhost", L"example.test/page", L"https://",
                             L"http:example.test", L"https://exa mple.test/", L"1http://example.test/"}) {
    EXPECT_EQ(h_.webview->Navigate(uri), E_INVALIDARG) << utf8(uri);
  }
  // Events arrive through the message loop, so without pumping the log would be empty whatever
  // Navigate had done.
  stt::pump_for(100);
  EXPECT_TRUE(log_.empty()) << "a refused URI still raised events";
  // Only the immediate answer matters here; the loads are not waited for. The last three show that
  // a scheme needs no "//" after it.
  for (const wchar_t* uri : {L"https://example.test/", L"about:blank", L"data:text/html,hi", L"custom-app:open"})
    EXPECT_EQ(h_.webview->Navigate(uri), S_OK) << utf8(uri);
}

TEST_F(StandinFailures, AFileUrlLoadsOnlyWhenItsFileIsThere) {
  std::wstring dir = temp_folder(L"standin-nav-");
  // The name holds a space, "#" and characters of two and three UTF-8 bytes, so each kind of
  // escape is needed to find the page.
  std::wstring odd = dir + L"\\with space #1 \u00e9\u4e2d";
  CreateDirectoryW(odd.c_str(), nullptr);
  write_file(odd + L"\\page.html");
  write_file(dir + L"\\plain.html");

  struct row {
    std::wstring url;
    lines expected;
  };
  std::wstring plain = file_url(dir + L"\\plain.html");
  const row rows[] = {
      {plain, loads},
      {plain + L"?query#fragment", loads},
      {file_url(odd + L"\\page.html"), loads},
      {file_url(dir + L"\\missing.html"), error_page},
      // "#" left as it is starts the fragment: the file named is the folder's prefix, not there.
      {L"file:///" + [&] {
         // Only the slashes are changed. Cut at the raw "#", the path ends in "with space ", which
         // is not a folder that was made.
         std::wstring s = dir + L"\\with space #1 \u00e9\u4e2d\\page.html";
         for (auto& c : s)
           if (c == L'\\') c = L'/';
         return s;
       }(),
       error_page},
      {L"file:///no-drive/page.html", error_page},
  };
  for (const row& r : rows) EXPECT_EQ(navigate(r.url), r.expected) << utf8(r.url);
}

TEST_F(StandinFailures, AUncFileUrlNamesTheShare) {
  // Wine serves \\server\share from the prefix's dosdevices\unc folder.
  wchar_t prefix[MAX_PATH] = {};
  ASSERT_TRUE(GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH)) << "needs the Wine prefix";
  std::wstring unc = std::wstring(L"Z:") + prefix + L"\\dosdevices\\unc";
  for (auto& c : unc)
    if (c == L'/') c = L'\\';
  CreateDirectoryW(unc.c_str(), nullptr);
  std::wstring server = L"standinnav" + std::to_wstring(GetCurrentProcessId());
  // CreateDirectoryW makes one level at a time, so server and share are created in turn.
  CreateDirectoryW((unc + L"\\" + server).c_str(), nullptr);
  CreateDirectoryW((unc + L"\\" + server + L"\\pages").c_str(), nullptr);
  write_file(unc + L"\\" + server + L"\\pages\\index.html");

  // The server may stand as the URL's host or, after four slashes, as the start of the path; both
  // forms name the same file on the share.
  EXPECT_EQ(navigate(L"file://" + server + L"/pages/index.html"), loads);
  EXPECT_EQ(navigate(L"file:////" + server + L"/pages/index.html"), loads);
  EXPECT_EQ(navigate(L"file://" + server + L"/pages/gone.html"), error_page);
}

TEST_F(StandinFailures, AnErrorPageOutcomeCommitsThenFails) {
  // The number after the colon comes back as the status of the failed completion.
  st::json::value a = request("navigationOutcomes", R"("outcomes":"errorPage:13")");
  ASSERT_TRUE(a["ok"].boolean()) << a.dump();
  EXPECT_EQ(navigate(L"https://unreachable.test/"), (lines{"start", "content error-page", "done failed 13"}));
  LPWSTR src = nullptr;
  h_.webview->get_Source(&src);
  EXPECT_EQ(utf8(src ? src : L""), "https://unreachable.test/") << "the error page shows the URL it failed on";
  CoTaskMemFree(src);
  // The outcome was used up by the navigation before, so this one loads normally.
  EXPECT_EQ(navigate(L"https://fine.test/"), loads);
}

TEST_F(StandinFailures, AnUnresponsiveRendererIsReportedAgainUntilItsDocumentChanges) {
  std::vector<int> kinds;
  EventRegistrationToken t;
  h_.webview->add_ProcessFailed(
      stt::handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* a) {
            // Starts as a kind this test does not expect, so a getter that set nothing would show
            // up.
            COREWEBVIEW2_PROCESS_FAILED_KIND k = COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
            a->get_ProcessFailedKind(&k);
            kinds.push_back(k);
            return S_OK;
          })
          .Get(),
      &t);
  ASSERT_TRUE(request("processFailed", R"("kind":"renderUnresponsive","everyMs":100)")["ok"].boolean());
  // Three reports prove the repetition; a single one could be a one-time event.
  ASSERT_TRUE(stt::pump_until([&] { return kinds.size() >= 3; }, 5000)) << kinds.size();
  for (int k : kinds) EXPECT_EQ(k, COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
  // A new document is a renderer that answers again.
  navigate(L"https://example.test/after");
  // Counted once the new document has completed. At one report per 100 ms, the 400 ms that follow
  // would show about four more if they went on.
  std::size_t seen = kinds.size();
  stt::pump_for(400);
  EXPECT_EQ(kinds.size(), seen);

  // An exited renderer is reported once.
  kinds.clear();
  // Asks for the same repetition as above, yet the list must hold exactly one entry.
  ASSERT_TRUE(request("processFailed", R"("kind":"renderExited","everyMs":100)")["ok"].boolean());
  stt::pump_for(400);
  EXPECT_EQ(kinds, std::vector<int>{COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED});
}

TEST_F(StandinFailures, AWebViewWhoseBrowserProcessExitedStaysClosed) {
  int failures = 0;
  EventRegistrationToken t;
  h_.webview->add_ProcessFailed(
      stt::handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*) {
            ++failures;
            return S_OK;
          })
          .Get(),
      &t);
  ASSERT_TRUE(request("processFailed", R"("kind":"browserExited")")["ok"].boolean());
  // Nothing is pumped between the request and this check: the event must have been raised by the
  // time the reply is back.
  EXPECT_EQ(failures, 1);
  const HRESULT closed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  EXPECT_EQ(h_.webview->Navigate(L"https://example.test/"), closed);
  // The handler can be null because only the immediate return value is looked at.
  EXPECT_EQ(h_.webview->ExecuteScript(L"1", nullptr), closed);
  ComPtr<ICoreWebView2> again;
  EXPECT_EQ(h_.controller->get_CoreWebView2(&again), closed);
  stt::pump_for(100);
  // The message is evaluated only when the check fails, that is when the log has a first line to
  // show.
  EXPECT_TRUE(log_.empty()) << "a closed web view still raised " << log_.front();
  // A new web view in the same environment works.
  stt::hosted fresh = stt::open_webview(window_, h_.env.Get());
  ASSERT_TRUE(fresh.webview);
  EXPECT_EQ(fresh.webview->Navigate(L"https://example.test/"), S_OK);
  // TearDown closes only h_, so this web view is closed here, while its parent window still
  // exists.
  fresh.controller->Close();
}

}  // namespace
