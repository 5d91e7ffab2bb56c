// Controller creation as the runtime does it: the controller's child window is there
// before CreateCoreWebView2Controller returns, a parent destroyed before the controller
// is handed over gets the completion with E_ABORT inside its DestroyWindow (and nothing
// after).
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>

#include "host_window.h"
#include "standin_client.h"
#include "standin_testing.h"

using Microsoft::WRL::ComPtr;
namespace st = vorlix::standin;
namespace stt = vorlix::standin::testing;

namespace {

HWND make_parent() { return vorlix::testing::hidden_host_window(L"StandinCreationHost"); }

struct completions {
  int count = 0;
  HRESULT hr = E_PENDING;
  ComPtr<ICoreWebView2Controller> controller;
  bool during_destroy = false;
};

class StandinCreation : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    host_ = make_parent();
    ASSERT_TRUE(host_);
    env_ = stt::open_webview(host_).env;
    ASSERT_TRUE(env_);
    c_ = st::client::connect(GetCurrentProcessId(), 5000);
    ASSERT_TRUE(c_.has_value());
  }
  void TearDown() override {
    stt::call_pumping(*c_, R"({"op":"configure","controller":""})");
    if (host_) DestroyWindow(host_);
  }

  // Starts a creation in parent; the handler notes whether it ran inside destroying.
  ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> handler(completions& out) {
    return stt::handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>(
        [this, &out](HRESULT hr, ICoreWebView2Controller* c) {
          ++out.count;
          out.hr = hr;
          out.controller = c;
          out.during_destroy = destroying_;
          return S_OK;
        });
  }

  HWND host_ = nullptr;
  ComPtr<ICoreWebView2Environment> env_;
  std::optional<st::client> c_;
  bool destroying_ = false;
};

TEST_F(StandinCreation, TheChildWindowIsThereBeforeTheCallReturns) {
  HWND parent = make_parent();
  completions done;
  ASSERT_EQ(env_->CreateCoreWebView2Controller(parent, handler(done).Get()), S_OK);
  EXPECT_EQ(done.count, 0) << "completed inside the call";
  EXPECT_NE(GetWindow(parent, GW_CHILD), nullptr) << "no child window yet";
  ASSERT_TRUE(stt::pump_until([&] { return done.count > 0; }));
  EXPECT_EQ(done.hr, S_OK);
  done.controller->Close();
  DestroyWindow(parent);
  EXPECT_EQ(done.count, 1);
}

TEST_F(StandinCreation, ADestroyedParentGetsEAbortInsideDestroyWindowAndNothingLater) {
  struct row {
    const char* outcome;  // of the creation
    bool aborts;
  };
  const row rows[] = {{"ok", true}, {"slow:300", true}, {"late:300", true}, {"slowfail:300:0x80004005", true},
                      {"never", false}};
  for (const row& r : rows) {
    ASSERT_TRUE(stt::call_pumping(*c_, std::string(R"({"op":"configure","controller":")") + r.outcome + "\"}")["ok"]
                    .boolean())
        << r.outcome;
    std::size_t before = stt::call_pumping(*c_, R"({"op":"list"})")["webviews"].size();
    HWND parent = make_parent();
    completions done;
    ASSERT_EQ(env_->CreateCoreWebView2Controller(parent, handler(done).Get()), S_OK) << r.outcome;
    destroying_ = true;
    DestroyWindow(parent);
    destroying_ = false;
    if (r.aborts) {
      EXPECT_EQ(done.count, 1) << r.outcome << ": not completed inside DestroyWindow";
      EXPECT_EQ(done.hr, E_ABORT) << r.outcome;
      EXPECT_TRUE(done.during_destroy) << r.outcome;
    } else {
      EXPECT_EQ(done.count, 0) << r.outcome;
    }
    EXPECT_FALSE(done.controller) << r.outcome << ": a controller for a dead window";
    stt::pump_for(500);
    EXPECT_LE(done.count, 1) << r.outcome << ": completed twice";
    // A controller made ahead of time is closed, never handed out.
    st::json::value list = stt::call_pumping(*c_, R"({"op":"list"})")["webviews"];
    for (std::size_t i = before; i < list.size(); ++i) EXPECT_TRUE(list[i]["closed"].boolean()) << r.outcome;
  }
}

TEST_F(StandinCreation, ANewControllerIsShownUntilTheHostHidesIt) {
  HWND parent = make_parent();
  ShowWindow(parent, SW_SHOWNA);
  stt::hosted h = stt::open_webview(parent, env_.Get());
  ASSERT_TRUE(h.controller);
  BOOL visible = FALSE;
  ASSERT_EQ(h.controller->get_IsVisible(&visible), S_OK);
  EXPECT_TRUE(visible);
  HWND child = GetWindow(parent, GW_CHILD);
  ASSERT_TRUE(child);
  EXPECT_TRUE(IsWindowVisible(child)) << "a host that never calls put_IsVisible sees nothing";
  ASSERT_EQ(h.controller->put_IsVisible(FALSE), S_OK);
  EXPECT_FALSE(IsWindowVisible(child));
  h.controller->Close();
  DestroyWindow(parent);
}

}  // namespace
