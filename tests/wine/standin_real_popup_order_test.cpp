// The stand-in's real-browser mode sets a popup up in the runtime's order: the opener holds
// an un-navigated window while the host decides, the given web view loads the popup's URL
// once, and only the scripts completed by put_NewWindow run in that first document; held
// script completions (configure holdScriptCompletions) come in order once released.
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "loopback_listener.h"
#include "real_browser_host.h"
#include "standin_client.h"

using Microsoft::WRL::ComPtr;
namespace st = vorlix::standin;
namespace stt = vorlix::standin::testing;
using stt::utf8;
using stt::wide;

namespace {

// Serves /opener.html and /pop.html on 127.0.0.1 and counts the requests for /pop.html.
class counting_server {
 public:
  counting_server() {
    if (listener_.port() != 0) thread_ = std::thread([this] { serve(); });
  }
  ~counting_server() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(listener_.port()) + path; }
  int popup_requests() const { return popup_requests_; }

 private:
  void serve() {
    while (!stopping_) {
      std::optional<SOCKET> next = listener_.accept_step();
      if (!next) continue;
      SOCKET s = *next;
      if (s == INVALID_SOCKET) return;
      const std::string request = vorlix::testing::loopback_listener::read_request_head(s);
      std::string body;
      if (request.rfind("GET /opener.html ", 0) == 0) {
        body = "<title>opener</title>";
      } else if (request.rfind("GET /pop.html ", 0) == 0) {
        ++popup_requests_;
        // What the document's own first script saw of the host's scripts.
        body = "<title>pop</title><script>window.__seen = typeof window.__given + ',' + typeof window.__held;</script>";
      }
      const std::string r = std::string("HTTP/1.1 ") + (body.empty() ? "404 Not Found" : "200 OK") +
                            "\r\nContent-Type: text/html\r\nCache-Control: no-store\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      send(s, r.data(), static_cast<int>(r.size()), 0);
      shutdown(s, SD_SEND);
      closesocket(s);
    }
  }
  vorlix::testing::loopback_listener listener_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> popup_requests_{0};
  std::thread thread_;
};

std::string run_in(ICoreWebView2* w, const std::string& js) {
  bool done = false;
  std::string result;
  HRESULT hr = w->ExecuteScript(wide(js).c_str(),
                                stt::handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>(
                                    [&](HRESULT, LPCWSTR r) {
                                      result = r ? utf8(r) : "";
                                      done = true;
                                      return S_OK;
                                    })
                                    .Get());
  EXPECT_EQ(hr, S_OK);
  EXPECT_TRUE(stt::pump_until([&] { return done; }, 10000)) << js << " never answered";
  return result;
}

// Counts a web view's successful navigations.
void count_loads(ICoreWebView2* w, int* loads) {
  EventRegistrationToken t{};
  w->add_NavigationCompleted(
      stt::handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>(
          [loads](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* a) {
            BOOL ok = FALSE;
            a->get_IsSuccess(&ok);
            if (ok) ++*loads;
            return S_OK;
          })
          .Get(),
      &t);
}

// Adds a document-start script; *completed is set when its completion comes.
void add_script(ICoreWebView2* w, const std::string& code, std::vector<std::string>* completed, const std::string& name) {
  EXPECT_EQ(w->AddScriptToExecuteOnDocumentCreated(
                wide(code).c_str(),
                stt::handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>(
                    [completed, name](HRESULT hr, LPCWSTR) {
                      if (SUCCEEDED(hr)) completed->push_back(name);
                      return S_OK;
                    })
                    .Get()),
            S_OK);
}

class RealPopupOrder : public stt::RealBrowserHost {
 protected:
  void SetUp() override {
    open_host(L"RealPopupOrderHost", L"real popup order", 700, 500);
    if (!host_ready()) return;
    control_ = st::client::connect(GetCurrentProcessId());
    ASSERT_TRUE(control_.has_value());
    count_loads(h_.webview.Get(), &opener_loads_);
  }
  void TearDown() override {
    if (control_) stt::call_pumping(*control_, R"({"op":"configure","holdScriptCompletions":false})");
    close_host();
  }

  void hold_scripts(bool on) {
    st::json::value v = stt::call_pumping(
        *control_, std::string(R"({"op":"configure","holdScriptCompletions":)") + (on ? "true" : "false") + "}");
    ASSERT_TRUE(v["ok"].boolean()) << v.dump();
  }

  std::optional<st::client> control_;
  int opener_loads_ = 0;
};

TEST_F(RealPopupOrder, ThePopupsUrlLoadsOnceWithOnlyTheScriptsCompletedByPutNewWindow) {
  counting_server server;
  ASSERT_EQ(h_.webview->Navigate(wide(server.url("/opener.html")).c_str()), S_OK);
  ASSERT_TRUE(stt::pump_until([&] { return opener_loads_ == 1; }, 10000));

  ComPtr<ICoreWebView2NewWindowRequestedEventArgs> pending;
  ComPtr<ICoreWebView2Deferral> deferral;
  EventRegistrationToken t{};
  h_.webview->add_NewWindowRequested(
      stt::handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* a) {
            pending = a;
            a->GetDeferral(&deferral);
            return S_OK;
          })
          .Get(),
      &t);
  // window.open returns while the host decides: the opener holds an un-navigated window.
  EXPECT_EQ(run_in(h_.webview.Get(), "window.__w = window.open('pop.html'); window.__w.location.href"),
            "\"about:blank\"");
  ASSERT_TRUE(stt::pump_until([&] { return deferral != nullptr; }));

  // The host's web view: one script completed before put_NewWindow, one whose completion
  // is still held then.
  stt::hosted popup = stt::open_webview(parent_, h_.env.Get());
  ASSERT_TRUE(popup.webview);
  popup.controller->put_Bounds(RECT{0, 0, 300, 200});
  int popup_loads = 0;
  count_loads(popup.webview.Get(), &popup_loads);
  std::vector<std::string> completed;
  add_script(popup.webview.Get(), "window.__given = 1;", &completed, "given");
  ASSERT_TRUE(stt::pump_until([&] { return completed.size() == 1; }));
  hold_scripts(true);
  add_script(popup.webview.Get(), "window.__held = 1;", &completed, "held");
  stt::pump_for(300);
  EXPECT_EQ(completed.size(), 1u) << "a held completion came";
  EXPECT_EQ(server.popup_requests(), 0) << "the popup loaded before the host decided";

  ASSERT_EQ(pending->put_NewWindow(popup.webview.Get()), S_OK);
  deferral->Complete();
  ASSERT_TRUE(stt::pump_until([&] { return popup_loads == 1; }, 10000));
  // Only the script completed by put_NewWindow ran before the document's own, in one entry.
  EXPECT_EQ(run_in(popup.webview.Get(), "window.__seen + ':' + typeof chrome.webview + ':' + history.length"),
            "\"number,undefined:object:1\"");
  stt::pump_for(500);
  EXPECT_EQ(server.popup_requests(), 1);
  EXPECT_EQ(popup_loads, 1);
  // The opener's window is the one the popup's page is in.
  EXPECT_EQ(run_in(h_.webview.Get(), "window.__w.document.title"), "\"pop\"");

  // The held completion comes on release; that script runs from the next document on.
  hold_scripts(false);
  ASSERT_TRUE(stt::pump_until([&] { return completed.size() == 2; }));
  EXPECT_EQ(completed[1], "held");
  ASSERT_EQ(popup.webview->Reload(), S_OK);
  ASSERT_TRUE(stt::pump_until([&] { return popup_loads == 2; }, 10000));
  EXPECT_EQ(run_in(popup.webview.Get(), "window.__seen"), "\"number,number\"");

  // The record shows what ran in each of the popup's documents.
  st::json::value state = stt::call_pumping(*control_, R"({"op":"state","webview":2})");
  const st::json::value& navs = state["navigations"];
  ASSERT_EQ(navs.size(), 2u) << state.dump();
  EXPECT_EQ(navs[0]["scripts"].size(), 1u) << state.dump();
  EXPECT_EQ(navs[1]["scripts"].size(), 2u) << state.dump();
  popup.controller->Close();
}

TEST_F(RealPopupOrder, HeldCompletionsComeInOrderOnReleaseEvenForAClosedWebView) {
  std::vector<std::string> completed;
  hold_scripts(true);
  add_script(h_.webview.Get(), "window.__a = 1;", &completed, "a");
  add_script(h_.webview.Get(), "window.__b = 1;", &completed, "b");
  stt::hosted other = stt::open_webview(parent_, h_.env.Get());
  ASSERT_TRUE(other.webview);
  add_script(other.webview.Get(), "window.__c = 1;", &completed, "c");
  stt::pump_for(500);
  EXPECT_TRUE(completed.empty()) << "a held completion came";

  // Added to the browser all the same: the page runs them while the host waits.
  int loads = 0;
  count_loads(h_.webview.Get(), &loads);
  ASSERT_EQ(h_.webview->NavigateToString(L"<title>s</title>"), S_OK);
  ASSERT_TRUE(stt::pump_until([&] { return loads == 1; }, 10000));
  EXPECT_EQ(run_in(h_.webview.Get(), "typeof window.__a + typeof window.__b"), "\"numbernumber\"");

  other.controller->Close();
  hold_scripts(false);
  ASSERT_TRUE(stt::pump_until([&] { return completed.size() == 3; }));
  EXPECT_EQ(completed, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
