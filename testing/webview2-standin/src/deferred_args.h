// Arguments of an event the host may defer, as both modes raise it. Completion comes once:
// right after the handlers when none took a deferral, else at the deferral's Complete.
// What completion does is the mode's own (the real page answers the browser, the
// simulated one records the outcome): on_complete().
#pragma once

#include <functional>

#include "raised.h"

namespace vorlix::standin {

// A deferral; run() is called once, at Complete().
class deferral : public com_object<notimpl_ICoreWebView2Deferral> {
 public:
  explicit deferral(std::function<void()> run) : run_(std::move(run)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2Deferral});
  }
  HRESULT STDMETHODCALLTYPE Complete() override {
    if (done_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    done_ = true;
    if (run_) run_();
    return S_OK;
  }

 private:
  std::function<void()> run_;
  bool done_ = false;
};

template <class I>
class deferred_args : public com_object<I> {
 public:
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    if (!out) return E_POINTER;
    if (!deferral_) deferral_ = make<deferral>([this] { complete(); });
    return out_object<ICoreWebView2Deferral>(deferral_.Get(), out);
  }
  // Called once the handlers have run.
  void handlers_done() {
    if (!deferral_) complete();
  }
  // Alive until completed, whoever holds the deferral (the real page keeps no table of them).
  void keep_alive() { self_ = this; }
  bool deferred() const { return deferral_ != nullptr; }
  bool completed() const { return completed_; }

 protected:
  virtual void on_complete() {}

 private:
  void complete() {
    if (completed_) return;
    completed_ = true;
    on_complete();
    ComPtr<deferred_args> last;
    last.Swap(self_);  // may be the last reference: freed when this returns
  }

  ComPtr<deferral> deferral_;
  ComPtr<deferred_args> self_;
  bool completed_ = false;
};

}  // namespace vorlix::standin
