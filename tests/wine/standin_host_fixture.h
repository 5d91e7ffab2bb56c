// A web view of the stand-in hosted in a test window, with the stand-in's control channel:
// the set-up the stand-in tests that drive its events and rules share.
#pragma once

#include <webview2_sdk.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "standin_client.h"
#include "standin_testing.h"

namespace vorlix::standin::testing {

class StandinHost : public ::testing::Test {
 protected:
  void open_host(HWND (*make_window)()) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    window_ = make_window();
    ASSERT_NE(window_, nullptr);
    h_ = open_webview(window_);
    ASSERT_TRUE(h_.webview) << "no web view from the stand-in";
    static std::optional<client> c;
    if (!c) c = client::connect(GetCurrentProcessId(), 5000);
    ASSERT_TRUE(c.has_value());
    client_ = &*c;
  }
  void TearDown() override {
    for (auto& h : extra_)
      if (h.controller) h.controller->Close();
    if (h_.controller) h_.controller->Close();
    for (HWND w : windows_) DestroyWindow(w);
    if (window_) DestroyWindow(window_);
  }

  HWND window_ = nullptr;
  hosted h_;
  client* client_ = nullptr;
  std::vector<hosted> extra_;
  std::vector<HWND> windows_;  // more windows a test made, destroyed after every web view is closed
};

}  // namespace vorlix::standin::testing
