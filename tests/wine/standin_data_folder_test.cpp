// One user data folder, one set of environment options: while a web view runs on a folder,
// a web view asked for on it with other options is refused with ERROR_INVALID_STATE, in
// this process or in another; the folder is free again once its last user is gone.
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "host_window.h"
#include "launch_fixture.h"
#include "standin_client.h"
#include "standin_testing.h"

using Microsoft::WRL::ComPtr;
namespace st = vorlix::standin;
namespace stt = vorlix::standin::testing;

namespace {

// Environment options carrying browser arguments (the rest empty), as a host passes them.
class options final : public ICoreWebView2EnvironmentOptions {
 public:
  explicit options(std::wstring args) : args_(std::move(args)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_ICoreWebView2EnvironmentOptions)) return E_NOINTERFACE;
    *out = static_cast<ICoreWebView2EnvironmentOptions*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* v) override { return copy(args_, v); }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* v) override { return copy(L"", v); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* v) override { return copy(L"", v); }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* v) override {
    if (!v) return E_POINTER;
    *v = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return E_NOTIMPL; }

 private:
  static HRESULT copy(const std::wstring& s, LPWSTR* out) {
    if (!out) return E_POINTER;
    *out = static_cast<LPWSTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(wchar_t)));
    if (!*out) return E_OUTOFMEMORY;
    wcscpy(*out, s.c_str());
    return S_OK;
  }
  std::wstring args_;
  std::atomic<ULONG> refs_{1};
};

ComPtr<ICoreWebView2Environment> environment(const std::wstring& folder, const wchar_t* args) {
  ComPtr<ICoreWebView2EnvironmentOptions> opts;
  if (args) *opts.ReleaseAndGetAddressOf() = new options(args);
  ComPtr<ICoreWebView2Environment> env;
  bool done = false;
  auto on_env = stt::handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>(
      [&](HRESULT, ICoreWebView2Environment* e) {
        env = e;
        done = true;
        return S_OK;
      });
  auto create = stt::standin_create();
  if (!create || FAILED(create(nullptr, folder.c_str(), opts.Get(), on_env.Get()))) return env;
  stt::pump_until([&] { return done; });
  return env;
}

struct creation {
  HRESULT hr = E_PENDING;
  ComPtr<ICoreWebView2Controller> controller;
};

creation controller_in(ICoreWebView2Environment* env, HWND parent) {
  creation c;
  auto on_done = stt::handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>(
      [&](HRESULT hr, ICoreWebView2Controller* made) {
        c.hr = hr;
        c.controller = made;
        return S_OK;
      });
  HRESULT call = env->CreateCoreWebView2Controller(parent, on_done.Get());
  if (FAILED(call)) c.hr = call;
  else stt::pump_until([&] { return c.hr != E_PENDING; });
  return c;
}

class StandinDataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    window_ = vorlix::testing::hidden_host_window(L"StandinDataFolderHost");
    ASSERT_NE(window_, nullptr);
    folder_ = vorlix::testing::fresh_dir(L"udf");
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
  }
  HWND window_ = nullptr;
  std::wstring folder_;
};

TEST_F(StandinDataFolder, OtherOptionsOnAFolderInUseAreRefusedUntilItIsFree) {
  const HRESULT in_use = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  ComPtr<ICoreWebView2Environment> first = environment(folder_, nullptr);
  ASSERT_TRUE(first);
  creation running = controller_in(first.Get(), window_);
  ASSERT_EQ(running.hr, S_OK);

  struct row {
    const wchar_t* folder_suffix;
    const wchar_t* args;
    HRESULT expected;
  };
  const row rows[] = {
      {L"", nullptr, S_OK},                  // the same options share the browser process
      {L"", L"--lang=de", in_use},           // other options on the folder in use
      {L"\\", L"--lang=de", in_use},         // the same folder, written another way
      {L"-other", L"--lang=de", S_OK},       // another folder is another browser process
  };
  for (const row& r : rows) {
    std::wstring folder = folder_ + r.folder_suffix;
    ComPtr<ICoreWebView2Environment> env = environment(folder, r.args);
    ASSERT_TRUE(env);
    creation c = controller_in(env.Get(), window_);
    EXPECT_EQ(c.hr, r.expected) << vorlix::testing::utf8_of(folder);
    EXPECT_EQ(c.controller != nullptr, r.expected == S_OK);
    if (c.controller) c.controller->Close();
  }

  // The folder is free once nothing of the first set of options is left.
  running.controller->Close();
  running.controller.Reset();
  first.Reset();
  ComPtr<ICoreWebView2Environment> later = environment(folder_, L"--lang=de");
  creation c = controller_in(later.Get(), window_);
  EXPECT_EQ(c.hr, S_OK);
  if (c.controller) c.controller->Close();
}

}  // namespace
