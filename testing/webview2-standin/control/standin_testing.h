// Helpers for tests that drive the stand-in in their own process: completion and event
// handlers from lambdas, and pumping the thread's messages while waiting.
#pragma once

#include <webview2_sdk.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "standin_client.h"

namespace vorlix::standin::testing {

// A COM handler of interface I whose Invoke(A...) calls f.
template <class I, class... A>
class fn_handler : public I {
 public:
  explicit fn_handler(std::function<HRESULT(A...)> f) : f_(std::move(f)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, __uuidof(I))) return E_NOINTERFACE;
    *out = static_cast<I*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(A... args) override { return f_(args...); }

 private:
  std::function<HRESULT(A...)> f_;
  std::atomic<ULONG> refs_{1};
};

template <class I, class... A, class F>
Microsoft::WRL::ComPtr<I> handler(F f) {
  Microsoft::WRL::ComPtr<I> p;
  // Not Attach: mingw-w64's adds a reference, so the handler would leak.
  *p.ReleaseAndGetAddressOf() = new fn_handler<I, A...>(std::function<HRESULT(A...)>(std::move(f)));
  return p;
}

// Dispatches this thread's messages until done() holds or timeout_ms passes.
inline bool pump_until(const std::function<bool()>& done, DWORD timeout_ms = 5000) {
  const ULONGLONG until = GetTickCount64() + timeout_ms;
  while (!done()) {
    if (GetTickCount64() >= until) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// Dispatches messages for ms milliseconds.
inline void pump_for(DWORD ms) {
  pump_until([] { return false; }, ms);
}

// A control request made from a worker thread while this thread keeps its message loop
// turning: requests are carried out on the thread that created the environment.
inline json::value call_pumping(client& c, const std::string& request, DWORD timeout_ms = 10000) {
  json::value answer;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    answer = c.call(request);
    done = true;
  });
  pump_until([&] { return done.load(); }, timeout_ms);
  worker.join();
  return answer;
}

using create_environment_fn = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                       ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// The built stand-in's CreateCoreWebView2EnvironmentWithOptions, loaded once.
inline create_environment_fn standin_create() {
  static create_environment_fn f = [] {
    HMODULE m = LoadLibraryW((standin_dir() + L"\\EmbeddedBrowserWebView.dll").c_str());
    return m ? reinterpret_cast<create_environment_fn>(GetProcAddress(m, "CreateCoreWebView2EnvironmentWithOptions"))
             : nullptr;
  }();
  return f;
}

struct hosted {
  Microsoft::WRL::ComPtr<ICoreWebView2Environment> env;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller;
  Microsoft::WRL::ComPtr<ICoreWebView2> webview;
};

// An environment and a web view hosted in parent, waited for with the message loop; the
// members stay null on failure.
inline hosted open_webview(HWND parent, ICoreWebView2Environment* env = nullptr) {
  hosted h;
  h.env = env;
  if (!h.env) {
    create_environment_fn create = standin_create();
    if (!create) return h;
    bool done = false;
    auto on_env = handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>(
        [&](HRESULT, ICoreWebView2Environment* e) {
          h.env = e;
          done = true;
          return S_OK;
        });
    if (FAILED(create(nullptr, nullptr, nullptr, on_env.Get())) || !pump_until([&] { return done; }) || !h.env) return h;
  }
  bool done = false;
  auto on_controller = handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>(
      [&](HRESULT, ICoreWebView2Controller* c) {
        h.controller = c;
        done = true;
        return S_OK;
      });
  if (FAILED(h.env->CreateCoreWebView2Controller(parent, on_controller.Get())) || !pump_until([&] { return done; }) ||
      !h.controller)
    return h;
  h.controller->get_CoreWebView2(&h.webview);
  return h;
}

// Every ProcessFailed a web view raises from now on: its kind and, where the arguments
// have one, its reason (zero otherwise). Stays where it was made: the handler holds it.
struct process_failures {
  std::vector<COREWEBVIEW2_PROCESS_FAILED_KIND> kinds;
  std::vector<COREWEBVIEW2_PROCESS_FAILED_REASON> reasons;
  EventRegistrationToken token{};

  explicit process_failures(ICoreWebView2* webview) {
    webview->add_ProcessFailed(
        handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>(
            [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* a) {
              COREWEBVIEW2_PROCESS_FAILED_KIND k{};
              a->get_ProcessFailedKind(&k);
              kinds.push_back(k);
              Microsoft::WRL::ComPtr<ICoreWebView2ProcessFailedEventArgs2> a2;
              COREWEBVIEW2_PROCESS_FAILED_REASON r{};
              if (SUCCEEDED(a->QueryInterface(IID_PPV_ARGS(&a2)))) a2->get_Reason(&r);
              reasons.push_back(r);
              return S_OK;
            })
            .Get(),
        &token);
  }
  process_failures(const process_failures&) = delete;
  process_failures& operator=(const process_failures&) = delete;
};

}  // namespace vorlix::standin::testing
