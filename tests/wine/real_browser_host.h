// A test window holding one stand-in web view in real-browser mode, backed by the headless
// Chromium of the test session (scripts/chromium-session.sh), and the text helpers the
// tests driving it share.
#pragma once

#include <webview2_sdk.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "standin_testing.h"

namespace vorlix::standin::testing {

inline std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

inline std::wstring wide(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

inline std::string utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// A fresh folder under the temp directory, unique to this process and moment.
inline std::wstring make_temp_folder(const std::wstring& prefix) {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring dir = std::wstring(tmp) + prefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
                     std::to_wstring(GetTickCount64());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

class RealBrowserHost : public ::testing::Test {
 protected:
  // Skips without a browser (fails when the session requires one); otherwise opens the
  // window and its web view. The caller's SetUp stops when this skipped or failed.
  void open_host(const wchar_t* class_name, const wchar_t* title, int width, int height) {
    std::string endpoint = env("VORLIX_CHROMIUM_DEVTOOLS");
    if (endpoint.empty()) {
      if (env("VORLIX_REQUIRE_CHROMIUM") == "1") FAIL() << "VORLIX_CHROMIUM_DEVTOOLS is not set";
      GTEST_SKIP() << "no browser: VORLIX_CHROMIUM_DEVTOOLS is not set";
    }
    SetEnvironmentVariableA("VORLIX_STANDIN_BROWSER", endpoint.c_str());
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = class_name;
    RegisterClassW(&wc);
    parent_ = CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, width, height,
                              nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(parent_, nullptr);
    h_ = open_webview(parent_);
    ASSERT_TRUE(h_.webview) << "no web view (is the browser at " << endpoint << "?)";
    h_.controller->put_Bounds(RECT{0, 0, 400, 300});
  }

  bool host_ready() const { return !IsSkipped() && !HasFatalFailure(); }

  void close_host() {
    if (h_.controller) h_.controller->Close();
    h_ = {};
    if (parent_) DestroyWindow(parent_);
    SetEnvironmentVariableA("VORLIX_STANDIN_BROWSER", nullptr);
  }

  std::string source() {
    LPWSTR s = nullptr;
    h_.webview->get_Source(&s);
    std::string out = s ? utf8(s) : "";
    CoTaskMemFree(s);
    return out;
  }

  HWND parent_ = nullptr;
  hosted h_;
};

}  // namespace vorlix::standin::testing
