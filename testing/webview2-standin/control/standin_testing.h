// Helpers for tests that drive the stand-in in their own process: completion and event
// handlers from lambdas, and pumping the thread's messages while waiting.
#pragma once

#include <webview2_sdk.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <thread>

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
  p.Attach(new fn_handler<I, A...>(std::function<HRESULT(A...)>(std::move(f))));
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

}  // namespace vorlix::standin::testing
