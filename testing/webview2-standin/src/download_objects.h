// Download objects of both modes: the operation the host watches (each mode moves it on
// in its own way) and the DownloadStarting arguments.
#pragma once

#include "deferred_args.h"

namespace vorlix::standin {

// Holds what the host can read and the handlers it has registered. A derived class moves the
// download on through set_received and set_state, which store the new value and then raise the
// event; it starts in progress with no bytes received.
class download_operation : public com_object<notimpl_ICoreWebView2DownloadOperation> {
 public:
  download_operation(std::wstring uri, std::wstring path, std::wstring mime = {}, std::wstring disposition = {},
                     INT64 total = 0)
      : uri_(std::move(uri)), path_(std::move(path)), mime_(std::move(mime)), disposition_(std::move(disposition)),
        total_(total) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2DownloadOperation});
  }
  HRESULT STDMETHODCALLTYPE add_BytesReceivedChanged(ICoreWebView2BytesReceivedChangedEventHandler* h,
                                                     EventRegistrationToken* t) override {
    return bytes_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(EventRegistrationToken t) override { return bytes_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_EstimatedEndTimeChanged(ICoreWebView2EstimatedEndTimeChangedEventHandler* h,
                                                        EventRegistrationToken* t) override {
    return end_time_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_EstimatedEndTimeChanged(EventRegistrationToken t) override { return end_time_.remove(t); }
  HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* h, EventRegistrationToken* t) override {
    return state_changed_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken t) override { return state_changed_.remove(t); }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return out_string(uri_, v); }
  HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* v) override { return out_string(disposition_, v); }
  HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* v) override { return out_string(mime_, v); }
  HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* v) override { return out_value(total_, v); }
  HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* v) override { return out_value(received_, v); }
  HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR* v) override { return out_string(L"", v); }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* v) override { return out_string(path_, v); }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* v) override { return out_value(state_, v); }
  HRESULT STDMETHODCALLTYPE get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* v) override {
    return out_value(reason_, v);
  }

  // download_starting_args writes the host's choice here, so the operation and the event arguments
  // report one and the same path.
  void set_path(std::wstring p) { path_ = std::move(p); }
  const std::wstring& path() const { return path_; }
  // The host's answer to DownloadStarting (cancelled or not), once it is final.
  virtual void host_decided(bool) {}

 protected:
  const std::wstring& uri() const { return uri_; }
  bool in_progress() const { return state_ == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS; }
  COREWEBVIEW2_DOWNLOAD_STATE state() const { return state_; }
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason() const { return reason_; }
  INT64 bytes_received() const { return received_; }
  // Counts byte and state handlers; those registered for the estimated end time are left out.
  std::size_t watchers() const { return bytes_.count() + state_changed_.count(); }
  // Raises no event; the host sees the new total when it next asks.
  void set_total(INT64 total) { total_ = total; }
  // Each raises its event when the value changes, in the runtime's order: bytes first.
  void set_received(INT64 bytes) {
    // Repeating a count is silent: 100 followed by 100 raises one event, and 0 at the start raises
    // none.
    if (bytes == received_) return;
    // Stored before the event, so a handler that calls get_BytesReceived reads the new count.
    received_ = bytes;
    // The sender is cast to its interface type to fit the handler's Invoke, and the second
    // argument is null because this event carries no data.
    bytes_.raise(static_cast<ICoreWebView2DownloadOperation*>(this), static_cast<IUnknown*>(nullptr));
  }
  // There is no test for an unchanged state here, so the caller must make it, as download_op::move
  // does. State and reason are both stored before the event, so a handler reads a matching pair.
  void set_state(COREWEBVIEW2_DOWNLOAD_STATE state, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
    state_ = state;
    reason_ = reason;
    state_changed_.raise(static_cast<ICoreWebView2DownloadOperation*>(this), static_cast<IUnknown*>(nullptr));
  }

 private:
  // uri_, mime_ and disposition_ keep their constructor values; path_ may still change through
  // set_path.
  std::wstring uri_, path_, mime_, disposition_;
  INT64 total_, received_ = 0;
  // The initial state is also the one in_progress() tests for, so an operation can be moved as
  // soon as it is made.
  COREWEBVIEW2_DOWNLOAD_STATE state_ = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason_ = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
  event_source<ICoreWebView2BytesReceivedChangedEventHandler> bytes_;
  event_source<ICoreWebView2EstimatedEndTimeChangedEventHandler> end_time_;
  event_source<ICoreWebView2StateChangedEventHandler> state_changed_;
};

// The operation learns the host's Cancel at completion.
class download_starting_args : public deferred_args<notimpl_ICoreWebView2DownloadStartingEventArgs> {
 public:
  // Shares ownership of the operation, so op_ stays usable for as long as the arguments live, even
  // when completion waits on a deferral.
  explicit download_starting_args(ComPtr<download_operation> op) : op_(std::move(op)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2DownloadStartingEventArgs});
  }
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** v) override {
    return out_object<ICoreWebView2DownloadOperation>(op_.Get(), v);
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* v) override { return out_value<BOOL>(cancel_, v); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override {
    // Any nonzero BOOL counts as true. The host may change its mind until completion, when the
    // value then held is passed on.
    cancel_ = v != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* v) override { return out_string(op_->path(), v); }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR v) override {
    if (!v) return E_INVALIDARG;
    // Written through to the operation at once, not at completion, so that both get_ResultFilePath
    // methods agree from here on. A null path is refused and leaves the old one in place.
    op_->set_path(v);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override { return out_value<BOOL>(handled_, v); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
    handled_ = v != FALSE;
    return S_OK;
  }
  bool cancel() const { return cancel_; }
  bool handled() const { return handled_; }

 private:
  // Runs once, either right after the handlers or at the deferral's Complete. A put_Cancel after
  // that changes cancel() but is not reported to the operation again.
  void on_complete() override { op_->host_decided(cancel_); }

  ComPtr<download_operation> op_;
  bool cancel_ = false;
  bool handled_ = false;
};

}  // namespace vorlix::standin
