// NewWindowRequested arguments. Like the runtime, each mode decides at completion, from
// what the host set by then (a later put_Handled comes too late): on_complete().
#pragma once

#include "deferred_args.h"
#include "objects.h"
#include "popup_setup.h"

namespace vorlix::standin {

// Declared ahead because put_NewWindow calls it; the body follows the class.
inline webview_record* record_of_view(ICoreWebView2* w);

// Keeps the request (address, user flag, name, features), fixed at construction, beside the host's
// answer (new_window_, handled_), which the host may set more than once. Derived classes read both
// sides through the protected accessors.
class new_window_args : public deferred_args<notimpl_ICoreWebView2NewWindowRequestedEventArgs3> {
 public:
  new_window_args(std::wstring uri, bool user, std::wstring name, ComPtr<ICoreWebView2WindowFeatures> features)
      : uri_(std::move(uri)), user_(user), name_(std::move(name)), features_(std::move(features)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out,
                  {&IID_ICoreWebView2NewWindowRequestedEventArgs, &IID_ICoreWebView2NewWindowRequestedEventArgs2,
                   &IID_ICoreWebView2NewWindowRequestedEventArgs3});
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return out_string(uri_, v); }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* w) override {
    if (webview_record* r = record_of_view(w)) {
      // Taking the view comes before storing it: on failure new_window_ keeps its earlier value
      // and the host gets the error. Null or a view not made here has no record, so it skips this
      // step and is stored as given; null thus clears an earlier choice.
      if (HRESULT hr = take_as_new_window(*r); FAILED(hr)) return hr;
    }
    new_window_ = w;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** w) override { return out_object(new_window_.Get(), w); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
    handled_ = v != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override { return out_value<BOOL>(handled_, v); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override { return out_value<BOOL>(user_, v); }
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** v) override {
    return out_object(features_.Get(), v);
  }
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* v) override { return out_string(name_, v); }

 protected:
  const std::wstring& uri() const { return uri_; }
  bool user() const { return user_; }
  bool handled() const { return handled_; }
  // Borrowed: the reference stays with new_window_, so code that needs the view after these
  // arguments are gone must take its own.
  ICoreWebView2* new_window() const { return new_window_.Get(); }

 private:
  std::wstring uri_;
  bool user_;
  std::wstring name_;
  ComPtr<ICoreWebView2WindowFeatures> features_;
  ComPtr<ICoreWebView2> new_window_;
  bool handled_ = false;
};

// The record of a web view the host gave as the new window; null for one not made here.
inline webview_record* record_of_view(ICoreWebView2* w) {
  if (!w) return nullptr;
  // Compared as ICoreWebView2 pointers, the type the host passes in. Records without a live view
  // are passed over.
  for (auto& r : webviews())
    if (r->live_view && static_cast<ICoreWebView2*>(r->live_view) == w) return r.get();
  return nullptr;
}

}  // namespace vorlix::standin
