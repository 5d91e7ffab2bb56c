// The stand-in's real-browser mode, navigations that do not simply load: loads that fail
// and commit the browser's error page, URIs the runtime refuses, and a navigation replaced
// by another while it is still running. Driven through the SDK interfaces against the
// headless Chromium of the test session (scripts/chromium-session.sh); the events are
// checked in the order the runtime raises them.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <webview2_sdk.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "loopback_listener.h"
#include "real_browser_host.h"

using Microsoft::WRL::ComPtr;
namespace stt = vorlix::standin::testing;
using stt::utf8;
using stt::wide;

namespace {

// A loopback server whose one page never answers while the test runs: a navigation to it
// stays under way until something replaces it.
class stalling_server {
 public:
  // Without a port no thread is started, and the destructor's joinable check allows for that.
  stalling_server() {
    if (listener_.port() != 0) thread_ = std::thread([this] { serve(); });
  }
  // The flag is set before the join, because serve leaves its loop on seeing it. The join relies
  // on accept_step coming back even when nobody connects.
  ~stalling_server() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(listener_.port()) + "/slow.html"; }
  // Turns true once request bytes have been read, not at the mere connection, so the navigation is
  // known to be waiting for an answer.
  bool asked() const { return asked_; }

 private:
  void serve() {
    std::vector<SOCKET> open;
    while (!stopping_) {
      // An empty result means no connection yet, and the loop looks at stopping_ again;
      // INVALID_SOCKET ends the serving.
      std::optional<SOCKET> next = listener_.accept_step();
      if (!next) continue;
      SOCKET s = *next;
      if (s == INVALID_SOCKET) break;
      char buf[2048];
      if (recv(s, buf, sizeof buf, 0) > 0) asked_ = true;
      open.push_back(s);  // held open, unanswered
    }
    // The sockets stay open until the loop ends. Closing one earlier would end the navigation with
    // an error of its own.
    for (SOCKET s : open) closesocket(s);
  }

  vorlix::testing::loopback_listener listener_;
  // Both flags cross between the test's thread and the serving thread, hence the atomics.
  std::atomic<bool> stopping_{false};
  std::atomic<bool> asked_{false};
  std::thread thread_;
};

// A loopback port nobody listens on: bound, then closed again.
int closed_port() {
  WSADATA wsa;
  // Winsock counts its start-ups, so the matching WSACleanup below does not end it for other users
  // in the process.
  WSAStartup(MAKEWORD(2, 2), &wsa);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  // The port stays 0, which lets the system pick a free one; getsockname then tells which. If
  // either call fails, the function returns 0.
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  closesocket(s);
  WSACleanup();
  return port;
}

// Logs events with their navigation ids, so that two navigations running at once can be told
// apart.
class RealNavigation : public stt::RealBrowserHost {
 protected:
  void SetUp() override {
    open_host(L"RealNavigationTestHost", L"real navigation", 500, 400);
    // Leaves before the web view is touched. dir_ is then still empty, which TearDown checks.
    if (!host_ready()) return;
    EventRegistrationToken t{};
    h_.webview->add_NavigationStarting(
        stt::handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
            [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) {
              UINT64 id = 0;
              a->get_NavigationId(&id);
              log_.push_back("start " + std::to_string(id));
              return S_OK;
            })
            .Get(),
        &t);
    h_.webview->add_ContentLoading(
        stt::handler<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*>(
            [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs* a) {
              UINT64 id = 0;
              BOOL error_page = FALSE;
              a->get_NavigationId(&id);
              a->get_IsErrorPage(&error_page);
              // Gives "content 2" for an ordinary document and "content 2 error page" for the
              // browser's error page.
              log_.push_back("content " + std::to_string(id) + (error_page ? " error page" : ""));
              return S_OK;
            })
            .Get(),
        &t);
    h_.webview->add_NavigationCompleted(
        stt::handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>(
            [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* a) {
              UINT64 id = 0;
              BOOL ok = FALSE;
              COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
              a->get_NavigationId(&id);
              a->get_IsSuccess(&ok);
              a->get_WebErrorStatus(&status);
              // Gives "done 2 ok" or "done 2 failed " and the status number; the status is left
              // out on success.
              log_.push_back("done " + std::to_string(id) + (ok ? " ok" : " failed " + std::to_string(status)));
              ++completed_;
              return S_OK;
            })
            .Get(),
        &t);
    dir_ = stt::make_temp_folder(L"vorlix-realnav-");
  }

  void TearDown() override {
    close_host();
    // With an empty dir_ the path would be "\\page.html", at the root of the current drive.
    // RemoveDirectoryW needs an empty folder, so the page goes first.
    if (!dir_.empty()) {
      DeleteFileW((dir_ + L"\\page.html").c_str());
      RemoveDirectoryW(dir_.c_str());
    }
  }

  // A file URL of the test's folder, as the launcher builds one.
  std::string file_url(const std::wstring& name) {
    std::string url = "file:///" + utf8(dir_ + L"\\" + name);
    std::replace(url.begin(), url.end(), '\\', '/');
    return url;
  }

  // Every call writes the same page.html, so a later page replaces the earlier one under an
  // unchanged URL.
  std::string page(const std::string& html) {
    HANDLE f = CreateFileW((dir_ + L"\\page.html").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD n = 0;
    WriteFile(f, html.data(), static_cast<DWORD>(html.size()), &n, nullptr);
    CloseHandle(f);
    return file_url(L"page.html");
  }

  // The count is a total since completed_ was last set to 0, not a number of further completions.
  bool wait_completed(int count, DWORD timeout_ms = 15000) {
    return stt::pump_until([&] { return completed_ >= count; }, timeout_ms);
  }

  // Joins the log into one line for failure messages.
  std::string events() const {
    std::string all;
    for (const auto& e : log_) all += e + "; ";
    return all;
  }

  std::wstring dir_;
  std::vector<std::string> log_;
  int completed_ = 0;
};

TEST_F(RealNavigation, ALoadThatFailsCommitsTheErrorPageThenCompletesWithItsStatus) {
  struct failing {
    const char* what;
    std::string url;
    int status;
  };
  const failing cases[] = {
      // No page names the status of a missing file: unknown, as in placeholder mode.
      {"missing file", file_url(L"not-there.html"), COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN},
      {"closed loopback port", "http://127.0.0.1:" + std::to_string(closed_port()) + "/",
       COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Log and count are reset for each case, so that waiting for one completion means this case's
    // own.
    log_.clear();
    completed_ = 0;
    ASSERT_EQ(h_.webview->Navigate(wide(c.url).c_str()), S_OK);
    ASSERT_TRUE(wait_completed(1)) << events();
    ASSERT_FALSE(log_.empty());
    // The id is what follows the first space: "start 7" gives "7". The expected lines are built
    // from it, so all three events must carry the same id, whatever its value.
    std::string id = log_.front().substr(log_.front().find(' ') + 1);
    std::vector<std::string> expected = {"start " + id, "content " + id + " error page",
                                         "done " + id + " failed " + std::to_string(c.status)};
    EXPECT_EQ(log_, expected) << events();
    EXPECT_EQ(source(), c.url) << "the failed URL is the web view's source";
    // Nothing more comes for it, however long the error page takes to load.
    stt::pump_for(300);
    EXPECT_EQ(completed_, 1) << events();
  }
  // A page that loads afterwards is a plain success again.
  log_.clear();
  completed_ = 0;
  ASSERT_EQ(h_.webview->Navigate(wide(page("<title>fine</title>")).c_str()), S_OK);
  ASSERT_TRUE(wait_completed(1)) << events();
  // Here only the shape counts: the second line is the content event and the third the completion.
  ASSERT_EQ(log_.size(), 3u) << events();
  EXPECT_EQ(log_[1].find("error page"), std::string::npos) << events();
  EXPECT_NE(log_[2].find(" ok"), std::string::npos) << events();
}

TEST_F(RealNavigation, AUriThatIsNotAbsoluteIsRefusedWithoutEvents) {
  for (const wchar_t* uri : {L"localhost", L"example.test/page", L"http://", L"not a uri"}) {
    SCOPED_TRACE(utf8(uri));
    EXPECT_EQ(h_.webview->Navigate(uri), E_INVALIDARG);
  }
  // A refused URI has no completion to wait for, so a fixed time is given for stray events to
  // arrive.
  stt::pump_for(300);
  EXPECT_TRUE(log_.empty()) << events();
}

TEST_F(RealNavigation, ANavigationReplacedWhileRunningEndsAfterTheNewOneStarts) {
  stalling_server server;
  ASSERT_EQ(h_.webview->Navigate(wide(server.url()).c_str()), S_OK);
  // Waiting for the request makes sure the first navigation is really running when the second
  // replaces it.
  ASSERT_TRUE(stt::pump_until([&] { return server.asked(); }, 15000)) << "the slow page was never asked for; " << events();
  // The exact ids used here and below hold because these are the first navigations of a new web
  // view.
  ASSERT_EQ(log_, std::vector<std::string>{"start 1"});
  ASSERT_EQ(h_.webview->Navigate(wide(page("<title>next</title>")).c_str()), S_OK);
  // Two completions are due: the cancelled navigation's and the new one's.
  ASSERT_TRUE(wait_completed(2)) << events();
  // The old navigation ends as cancelled only after the new one has started, and before the new
  // content is committed.
  std::vector<std::string> expected = {
      "start 1", "start 2",
      "done 1 failed " + std::to_string(COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED),
      "content 2", "done 2 ok"};
  EXPECT_EQ(log_, expected) << events();
}

}  // namespace
