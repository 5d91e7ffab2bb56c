// ScriptDialogOpening arguments. The host's answer (Accept, ResultText) goes to answer_fn
// at completion: the real page sends it to the browser; the simulated one passes none and
// only records it.
#pragma once

#include "deferred_args.h"

namespace vorlix::standin {

// Accept and put_ResultText merely record the host's choice, so they may come in either order and
// the last text wins. The recorded pair leaves the object in on_complete.
class dialog_args : public deferred_args<notimpl_ICoreWebView2ScriptDialogOpeningEventArgs> {
 public:
  using answer_fn = std::function<void(bool accept, const std::wstring& text)>;
  dialog_args(std::wstring uri, COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, std::wstring message, std::wstring default_text,
              answer_fn answer = {})
      : uri_(std::move(uri)), kind_(kind), message_(std::move(message)), default_(std::move(default_text)),
        answer_(std::move(answer)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2ScriptDialogOpeningEventArgs});
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return out_string(uri_, v); }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* v) override { return out_value(kind_, v); }
  HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* v) override { return out_string(message_, v); }
  HRESULT STDMETHODCALLTYPE Accept() override {
    // Nothing here takes an acceptance back. A host that does not call Accept leaves this false,
    // and completion reports the dialog as not accepted.
    accepted_ = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* v) override { return out_string(default_, v); }
  HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR* v) override { return out_string(result_, v); }
  HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR v) override {
    result_ = v ? v : L"";
    return S_OK;
  }
  // May be taken at any time: deferred true with completed false means the host still has to call
  // Complete on its deferral.
  json::value snapshot() const {
    json::value v = json::value::make_object();
    v.set("accepted", flag_value(accepted_));
    v.set("resultText", str_value(result_));
    v.set("deferred", flag_value(deferred()));
    v.set("completed", flag_value(completed()));
    return v;
  }

 private:
  // deferred_args calls this once, so what the host sets after completion shows in snapshot() but
  // is not sent. The text is passed on even when the dialog was not accepted.
  void on_complete() override {
    if (answer_) answer_(accepted_, result_);
  }

  std::wstring uri_;
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind_;
  std::wstring message_, default_, result_;
  answer_fn answer_;
  bool accepted_ = false;
};

}  // namespace vorlix::standin
