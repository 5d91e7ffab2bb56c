// Downloads of a real page. The browser saves each download under its guid in a folder of
// ours (Browser.setDownloadBehavior allowAndName); DownloadStarting is raised when it
// begins, and the host's answer decides: cancelled → Browser.cancelDownload, else the
// operation follows Page.downloadProgress and the finished file is moved to the result path.
#include <map>

#include "args.h"
#include "objects.h"
#include "raised.h"
#include "real_page_win.h"

namespace vorlix::standin::real {

namespace {

std::wstring download_folder() {
  wchar_t tmp[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, tmp);
  std::wstring dir = (n > 0 && n < MAX_PATH ? std::wstring(tmp, n) : L"C:\\") + L"vorlix-standin-downloads-" +
                     std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

std::wstring default_path(const std::wstring& name) {
  wchar_t profile[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
  std::wstring dir = n > 0 && n < MAX_PATH ? std::wstring(profile, n) + L"\\Downloads" : L"C:\\Downloads";
  return dir + L"\\" + (name.empty() ? L"download" : name);
}

class operation : public com_object<notimpl_ICoreWebView2DownloadOperation> {
 public:
  operation(std::shared_ptr<page> p, std::string guid, std::wstring uri, std::wstring path)
      : page_(std::move(p)), guid_(std::move(guid)), uri_(std::move(uri)), path_(std::move(path)) {}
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
  HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* v) override { return out_string(L"", v); }
  HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* v) override { return out_string(L"", v); }
  HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* v) override { return out_value(total_, v); }
  HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* v) override { return out_value(received_, v); }
  HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR* v) override { return out_string(L"", v); }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* v) override { return out_string(path_, v); }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* v) override { return out_value(state_, v); }
  HRESULT STDMETHODCALLTYPE get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* v) override {
    return out_value(reason_, v);
  }
  HRESULT STDMETHODCALLTYPE Cancel() override {
    if (state_ != COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return S_OK;
    cancelled_ = true;
    cancel_in_browser();
    return S_OK;
  }

  void set_path(std::wstring p) { path_ = std::move(p); }
  const std::wstring& path() const { return path_; }
  void cancel_in_browser() {
    json params = json::make_object();
    params.set("guid", json::from_string(guid_));
    if (!page_->context().empty()) params.set("browserContextId", json::from_string(page_->context()));
    page_->connection()->send("Browser.cancelDownload", params);
  }
  // Progress from the browser; held until the host has let the download start.
  void progress(const json& p) {
    last_ = p;
    if (started_) apply();
  }
  void start() {
    started_ = true;
    if (last_.is_object()) apply();
  }

 private:
  void apply() {
    if (state_ != COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return;
    total_ = last_["totalBytes"].integer();
    INT64 got = last_["receivedBytes"].integer();
    if (got != received_) {
      received_ = got;
      bytes_.raise(static_cast<ICoreWebView2DownloadOperation*>(this), static_cast<IUnknown*>(nullptr));
    }
    const std::string& s = last_["state"].str();
    if (s == "completed") {
      std::wstring saved = download_folder() + L"\\" + wide(guid_);
      if (MoveFileExW(saved.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        state_ = COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED;
      } else {
        state_ = COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED;
        reason_ = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED;
      }
    } else if (s == "canceled") {
      state_ = COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED;
      reason_ = cancelled_ ? COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED
                           : COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED;
    } else {
      return;
    }
    state_changed_.raise(static_cast<ICoreWebView2DownloadOperation*>(this), static_cast<IUnknown*>(nullptr));
  }

  std::shared_ptr<page> page_;
  std::string guid_;
  std::wstring uri_, path_;
  INT64 total_ = 0, received_ = 0;
  COREWEBVIEW2_DOWNLOAD_STATE state_ = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason_ = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
  bool started_ = false, cancelled_ = false;
  json last_;
  event_source<ICoreWebView2BytesReceivedChangedEventHandler> bytes_;
  event_source<ICoreWebView2EstimatedEndTimeChangedEventHandler> end_time_;
  event_source<ICoreWebView2StateChangedEventHandler> state_changed_;
};

class starting_args : public com_object<notimpl_ICoreWebView2DownloadStartingEventArgs>, public deferrable {
 public:
  explicit starting_args(ComPtr<operation> op) : op_(std::move(op)) {}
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
    return take_deferral(out, [this] { finish(); });
  }
  void keep_alive(ComPtr<starting_args> self) { self_ = std::move(self); }
  void finish() {
    if (finished_) return;
    finished_ = true;
    if (cancel_) op_->cancel_in_browser();
    else op_->start();
    ComPtr<starting_args> last;
    last.Swap(self_);
  }

 private:
  ComPtr<operation> op_;
  ComPtr<starting_args> self_;
  bool cancel_ = false, handled_ = false, finished_ = false;
};

// Downloads under way, by guid (UI thread only).
std::map<std::string, ComPtr<operation>>& operations() {
  static auto* m = new std::map<std::string, ComPtr<operation>>();
  return *m;
}

void on_download(page& p, const std::string& method, const json& params) {
  if (method == "attached") {
    if (p.context().empty()) return;  // a popup shares its opener's context, already set
    std::string folder = unix_path(download_folder());
    if (folder.empty()) return;
    json behaviour = json::make_object();
    behaviour.set("behavior", json::from_string("allowAndName"));
    behaviour.set("browserContextId", json::from_string(p.context()));
    behaviour.set("downloadPath", json::from_string(folder));
    behaviour.set("eventsEnabled", json::from_bool(true));
    p.connection()->send("Browser.setDownloadBehavior", behaviour);
    return;
  }
  std::string guid = params["guid"].str();
  if (method == "Page.downloadWillBegin") {
    std::shared_ptr<page> self = p.shared_from_this();
    ComPtr<operation> op = make<operation>(self, guid, wide(from_browser(params["url"].str())),
                                           default_path(wide(params["suggestedFilename"].str())));
    operations()[guid] = op;
    view* v = p.record().live_view;
    ComPtr<starting_args> args = make<starting_args>(op);
    args->keep_alive(args);
    if (v) {
      ComPtr<view> keep(v);
      v->note("DownloadStarting");
      v->DownloadStarting_.raise(static_cast<ICoreWebView2*>(v), static_cast<ICoreWebView2DownloadStartingEventArgs*>(args.Get()));
    }
    starting_args* a = args.Get();
    a->after_handlers([a] { a->finish(); });
    return;
  }
  if (method == "Page.downloadProgress") {
    auto it = operations().find(guid);
    if (it == operations().end()) return;
    ComPtr<operation> op = it->second;
    const std::string& state = params["state"].str();
    if (state == "completed" || state == "canceled") operations().erase(it);
    op->progress(params);
  }
}

const bool registered = (page::add_feature("Page.download", on_download), page::add_feature("attached", on_download), true);

}  // namespace

}  // namespace vorlix::standin::real
