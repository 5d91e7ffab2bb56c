// Arguments of an event the host may defer, as both modes raise it. Completion comes once:
// right after the handlers when none took a deferral, else at the deferral's Complete.
// What completion does is the mode's own (the real page answers the browser, the
// simulated one records the outcome): on_complete().
#pragma once

#include "raised.h"

namespace vorlix::standin {

template <class I>
class deferred_args : public com_object<I>, public deferrable {
 public:
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    return take_deferral(out, [this] { complete(); });
  }
  // Called once the handlers have run.
  void handlers_done() {
    after_handlers([this] { complete(); });
  }
  // Alive until completed, whoever holds the deferral (the real page keeps no table of them).
  void keep_alive() { self_ = this; }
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

  ComPtr<deferred_args> self_;
  bool completed_ = false;
};

}  // namespace vorlix::standin
