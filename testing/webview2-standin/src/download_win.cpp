// Downloads: the starting event, the operation the host watches, and "downloadUpdate",
// which moves a download on as the network would.
#include <map>

#include "loop.h"
#include "objects.h"
#include "raised.h"

namespace vorlix::standin {

namespace {

const char* state_name(COREWEBVIEW2_DOWNLOAD_STATE s) {
  switch (s) {
    case COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED: return "interrupted";
    case COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED: return "completed";
    default: return "inProgress";
  }
}

class download_op : public com_object<notimpl_ICoreWebView2DownloadOperation> {
 public:
  download_op(std::wstring uri, std::wstring mime, std::wstring disposition, INT64 total, std::wstring path)
      : uri_(std::move(uri)), mime_(std::move(mime)), disposition_(std::move(disposition)), total_(total),
        path_(std::move(path)) {}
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
  HRESULT STDMETHODCALLTYPE Cancel() override {
    cancelled_by_host_ = true;
    if (state_ != COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return S_OK;
    ComPtr<download_op> self(this);
    loop::post([self] { self->move(-1, COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Pause() override {
    ++pauses_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Resume() override {
    ++resumes_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CanResume(BOOL* v) override { return out_value<BOOL>(FALSE, v); }

  void set_path(std::wstring p) { path_ = std::move(p); }
  const std::wstring& path() const { return path_; }

  // New bytes and/or state; raises the changes in the runtime's order.
  void move(INT64 bytes, COREWEBVIEW2_DOWNLOAD_STATE state, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
    if (state_ != COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return;
    if (bytes >= 0 && bytes != received_) {
      received_ = bytes;
      bytes_.raise(static_cast<ICoreWebView2DownloadOperation*>(this), static_cast<IUnknown*>(nullptr));
    }
    if (state != state_) {
      if (state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED) write_file();
      state_ = state;
      reason_ = reason;
      state_changed_.raise(static_cast<ICoreWebView2DownloadOperation*>(this), static_cast<IUnknown*>(nullptr));
    }
  }
  json::value snapshot() const {
    json::value v = json::value::make_object();
    v.set("state", str_value(state_name(state_)));
    v.set("bytesReceived", json::value::from_number(static_cast<double>(received_)));
    v.set("interruptReason", json::value::from_number(reason_));
    v.set("cancelledByHost", flag_value(cancelled_by_host_));
    v.set("pauses", json::value::from_number(pauses_));
    v.set("resumes", json::value::from_number(resumes_));
    v.set("watchers", json::value::from_number(static_cast<double>(bytes_.count() + state_changed_.count())));
    return v;
  }

 private:
  // The finished file, so hosts that open or reveal it find one.
  void write_file() {
    HANDLE f = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    std::string body = "stand-in download of " + utf8(uri_) + "\n";
    DWORD n = 0;
    WriteFile(f, body.data(), static_cast<DWORD>(body.size()), &n, nullptr);
    CloseHandle(f);
  }

  std::wstring uri_, mime_, disposition_;
  INT64 total_;
  std::wstring path_;
  INT64 received_ = 0;
  COREWEBVIEW2_DOWNLOAD_STATE state_ = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason_ = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
  bool cancelled_by_host_ = false;
  int pauses_ = 0;
  int resumes_ = 0;
  event_source<ICoreWebView2BytesReceivedChangedEventHandler> bytes_;
  event_source<ICoreWebView2EstimatedEndTimeChangedEventHandler> end_time_;
  event_source<ICoreWebView2StateChangedEventHandler> state_changed_;
};

class download_args : public com_object<notimpl_ICoreWebView2DownloadStartingEventArgs>, public deferrable {
 public:
  explicit download_args(ComPtr<download_op> op) : op_(std::move(op)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2DownloadStartingEventArgs});
  }
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** v) override {
    return out_object<ICoreWebView2DownloadOperation>(op_.Get(), v);
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* v) override { return out_value<BOOL>(cancel_, v); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override {
    cancel_ = v != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* v) override { return out_string(op_->path(), v); }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR v) override {
    if (!v) return E_INVALIDARG;
    op_->set_path(v);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override { return out_value<BOOL>(handled_, v); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
    handled_ = v != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    return take_deferral(out, [this] { completed_ = true; });
  }
  void finish() { completed_ = true; }
  json::value snapshot() const {
    json::value v = op_->snapshot();
    v.set("cancel", flag_value(cancel_));
    v.set("handled", flag_value(handled_));
    v.set("resultFilePath", str_value(op_->path()));
    v.set("deferred", flag_value(deferred()));
    v.set("completed", flag_value(completed_));
    return v;
  }
  bool started() const { return completed_ && !cancel_; }
  download_op* op() { return op_.Get(); }

 private:
  ComPtr<download_op> op_;
  bool cancel_ = false;
  bool handled_ = false;
  bool completed_ = false;
};

std::map<int, ComPtr<download_args>>& downloads() {
  static auto* m = new std::map<int, ComPtr<download_args>>();
  return *m;
}

std::wstring default_path(const std::wstring& url) {
  std::wstring name = url.substr(url.find_last_of(L'/') + 1);
  if (std::size_t q = name.find_first_of(L"?#"); q != std::wstring::npos) name.resize(q);
  if (name.empty()) name = L"download";
  wchar_t profile[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
  std::wstring dir = n > 0 && n < MAX_PATH ? std::wstring(profile, n) + L"\\Downloads" : L"C:\\Downloads";
  return dir + L"\\" + name;
}

void raise_download(const json::value& req, webview_record&, view& v, const reply_fn& reply) {
  ComPtr<view> keep(&v);
  std::wstring url = wstr(req["url"]);
  std::wstring path = req.has("resultFilePath") ? wstr(req["resultFilePath"]) : default_path(url);
  INT64 total = req.has("totalBytes") ? req["totalBytes"].integer() : 0;
  std::wstring mime = req.has("mimeType") ? wstr(req["mimeType"]) : L"application/octet-stream";
  std::wstring disposition = wstr(req["contentDisposition"]);
  raise_and_answer(req, reply, [=](int id) {
    ComPtr<download_op> op = make<download_op>(url, mime, disposition, total, path);
    ComPtr<download_args> args = make<download_args>(op);
    downloads()[id] = args;
    describe(id, [args] { return args->snapshot(); });
    keep->note("DownloadStarting");
    keep->DownloadStarting_.raise(static_cast<ICoreWebView2*>(keep.Get()),
                                  static_cast<ICoreWebView2DownloadStartingEventArgs*>(args.Get()));
    download_args* a = args.Get();
    a->after_handlers([a] { a->finish(); });
  });
}

void update_download(const json::value& req, webview_record&, view&, const reply_fn& reply) {
  auto it = downloads().find(static_cast<int>(req["event"].integer()));
  if (it == downloads().end()) return reply(error_answer("no such download"));
  download_args* a = it->second.Get();
  if (!a->started()) return reply(error_answer("download not started"));
  auto state = static_cast<COREWEBVIEW2_DOWNLOAD_STATE>(enum_field(req["state"], {"inProgress", "interrupted", "completed"}, 0));
  auto reason = static_cast<COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON>(req["reason"].integer());
  a->op()->move(req.has("bytes") ? req["bytes"].integer() : -1, state, reason);
  json::value s = a->snapshot();
  s.set("ok", flag_value(true));
  reply(s.dump());
}

}  // namespace

void drop_downloads() { downloads().clear(); }

const event_op download_ops[] = {{"download", raise_download}, {"downloadUpdate", update_download}, {nullptr, nullptr}};

}  // namespace vorlix::standin
