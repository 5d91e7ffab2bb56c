// A browser that goes away under a real-mode web view is the browser process exiting:
// ProcessFailed with BROWSER_PROCESS_EXITED, then the web view stays closed; a new web view
// works again. The browser is reached through a relay the test cuts, so the session's
// shared Chromium lives on.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "loopback_listener.h"
#include "real_browser_host.h"

using Microsoft::WRL::ComPtr;
namespace stt = vorlix::standin::testing;

namespace {

// Relays each connection to the browser's DevTools port until cut().
class cuttable_relay {
 public:
  explicit cuttable_relay(const std::string& endpoint) {
    const auto colon = endpoint.rfind(':');
    target_.sin_family = AF_INET;
    target_.sin_port = htons(static_cast<u_short>(std::stoi(endpoint.substr(colon + 1))));
    inet_pton(AF_INET, endpoint.substr(0, colon).c_str(), &target_.sin_addr);
    if (listener_.port() != 0) accepter_ = std::thread([this] { accept_loop(); });
  }
  ~cuttable_relay() {
    cut_ = true;
    stopping_ = true;
    if (accepter_.joinable()) accepter_.join();
    for (auto& t : pumps_) t.join();
  }
  std::string endpoint() const { return "127.0.0.1:" + std::to_string(listener_.port()); }
  void cut() { cut_ = true; }

 private:
  void accept_loop() {
    while (!stopping_) {
      std::optional<SOCKET> next = listener_.accept_step();
      if (!next || *next == INVALID_SOCKET) continue;
      SOCKET up = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
      if (cut_ || connect(up, reinterpret_cast<const sockaddr*>(&target_), sizeof target_) != 0) {
        closesocket(up);
        closesocket(*next);
        continue;
      }
      pumps_.emplace_back([this, down = *next, up] { relay(down, up); });
    }
  }
  // Both ways in short steps (Wine does not wake a blocked recv at shutdown), until cut.
  void relay(SOCKET down, SOCKET up) {
    char buf[16384];
    while (!cut_) {
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(down, &ready);
      FD_SET(up, &ready);
      timeval step{0, 50 * 1000};
      if (select(0, &ready, nullptr, nullptr, &step) <= 0) continue;
      bool open = true;
      for (auto [from, to] : {std::pair<SOCKET, SOCKET>{down, up}, {up, down}}) {
        if (!FD_ISSET(from, &ready)) continue;
        const int n = recv(from, buf, sizeof buf, 0);
        if (n <= 0 || send(to, buf, n, 0) != n) open = false;
      }
      if (!open) break;
    }
    closesocket(down);
    closesocket(up);
  }

  sockaddr_in target_{};
  vorlix::testing::loopback_listener listener_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> cut_{false};
  std::vector<std::thread> pumps_;  // the accepting thread's own
  std::thread accepter_;
};

class RealBrowserExit : public stt::RealBrowserHost {
 protected:
  void SetUp() override {
    open_host(L"RealBrowserExitHost", L"real browser exit", 500, 400);
  }
  void TearDown() override { close_host(); }
};

TEST_F(RealBrowserExit, ABrowserThatGoesIsABrowserProcessExitAndTheWebViewStaysClosed) {
  if (!host_ready()) return;
  const std::string real = stt::env("VORLIX_CHROMIUM_DEVTOOLS");
  cuttable_relay relay(real);
  SetEnvironmentVariableA("VORLIX_STANDIN_BROWSER", relay.endpoint().c_str());
  stt::hosted relayed = stt::open_webview(parent_);
  ASSERT_TRUE(relayed.webview) << "no web view through the relay";
  stt::process_failures failures(relayed.webview.Get());
  const auto& kinds = failures.kinds;
  const auto& reasons = failures.reasons;

  relay.cut();
  ASSERT_TRUE(stt::pump_until([&] { return !kinds.empty(); }, 10000));
  stt::pump_for(300);
  ASSERT_EQ(kinds.size(), 1u);
  EXPECT_EQ(kinds[0], COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
  EXPECT_EQ(reasons[0], COREWEBVIEW2_PROCESS_FAILED_REASON_UNEXPECTED);
  // Closed for good: its calls fail as after Close.
  EXPECT_EQ(relayed.webview->Navigate(L"about:blank"), HRESULT_FROM_WIN32(ERROR_INVALID_STATE));
  BOOL visible = TRUE;
  EXPECT_EQ(relayed.controller->get_IsVisible(&visible), HRESULT_FROM_WIN32(ERROR_INVALID_STATE));

  // The web view on the browser's own connection did not hear of it, and a new one works.
  SetEnvironmentVariableA("VORLIX_STANDIN_BROWSER", real.c_str());
  EXPECT_EQ(h_.webview->Navigate(L"about:blank"), S_OK);
  stt::hosted fresh = stt::open_webview(parent_);
  ASSERT_TRUE(fresh.webview);
  EXPECT_EQ(fresh.webview->Navigate(L"about:blank"), S_OK);
  fresh.controller->Close();
}

}  // namespace
