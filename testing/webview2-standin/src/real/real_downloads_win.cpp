// Downloads of a real page. The browser saves each download under its guid in a folder of
// ours (Browser.setDownloadBehavior allowAndName); DownloadStarting is raised when it
// begins, and the host's answer decides: cancelled → Browser.cancelDownload, else the
// operation follows Page.downloadProgress and the finished file is moved to the result path.
#include <map>

#include "download_objects.h"
#include "objects.h"
#include "raised.h"
#include "real_page_win.h"

namespace vorlix::standin::real {

namespace {

// The name carries the process id, so two processes never share a folder (process 1234 gets
// vorlix-standin-downloads-1234). Setting the browser's download path and picking up a finished
// file both call this and must get the same answer. Repeated calls are fine: creating a folder
// that exists just fails, and the result is ignored.
std::wstring download_folder() {
  wchar_t tmp[MAX_PATH];
  // On success this is the length without the terminator; when the buffer is too small it is the
  // size needed, so n must stay below MAX_PATH before tmp is read.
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

// One download as the host sees it. Browser reports and the host's answer can come in either
// order: reports are kept in last_ and take effect only once started_ is set.
class operation : public download_operation {
 public:
  operation(std::shared_ptr<page> p, std::string guid, std::wstring uri, std::wstring path)
      : download_operation(std::move(uri), std::move(path)), page_(std::move(p)), guid_(std::move(guid)) {}
  HRESULT STDMETHODCALLTYPE Cancel() override {
    if (!in_progress()) return S_OK;
    // Remembered so that the browser's later "canceled" report counts as the user's doing and not
    // as a network failure. The state itself changes only when that report is applied.
    cancelled_ = true;
    cancel_in_browser();
    return S_OK;
  }

  // The host's answer: the browser cancels, or the held progress goes on.
  void host_decided(bool cancelled) override {
    // started_ stays false here, so later reports are stored but never applied.
    if (cancelled) {
      cancel_in_browser();
      return;
    }
    started_ = true;
    // A short download may already have finished while the host was deciding; its last report is
    // applied now, since no other may follow.
    if (last_.is_object()) apply();
  }
  // Progress from the browser; held until the host has let the download start.
  void progress(const json& p) {
    // Only the newest report is needed: its byte counts are totals so far, not increments.
    last_ = p;
    if (started_) apply();
  }

 private:
  void cancel_in_browser() {
    json params = json::make_object();
    params.set("guid", json::from_string(guid_));
    if (!page_->context().empty()) params.set("browserContextId", json::from_string(page_->context()));
    page_->connection()->send("Browser.cancelDownload", params);
  }
  void apply() {
    // Once completed or interrupted, the operation ignores further reports.
    if (!in_progress()) return;
    set_total(last_["totalBytes"].integer());
    set_received(last_["receivedBytes"].integer());
    const std::string& s = last_["state"].str();
    if (s == "completed") {
      std::wstring saved = download_folder() + L"\\" + wide(guid_);
      // The result path may be on another drive, where a plain rename fails, hence the permission
      // to copy. A file already there is replaced.
      if (MoveFileExW(saved.c_str(), path().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        set_state(COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE);
      else
        set_state(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED);
    } else if (s == "canceled") {
      set_state(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED, cancelled_ ? COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED
                                                                  : COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED);
    }
  }

  // Shared ownership keeps the page object, and with it the connection and context used to cancel,
  // for as long as the operation exists.
  std::shared_ptr<page> page_;
  std::string guid_;
  bool started_ = false, cancelled_ = false;
  json last_;
};

// Downloads under way, by guid (UI thread only).
std::map<std::string, ComPtr<operation>>& operations() {
  static auto* m = new std::map<std::string, ComPtr<operation>>();
  return *m;
}

// Registered under two prefixes: "attached" comes once from page::attach with empty params, and
// "Page.download" matches both the begin and the progress events.
void on_download(page& p, const std::string& method, const json& params) {
  if (method == "attached") {
    if (p.context().empty()) return;  // a popup shares its opener's context, already set
    std::string folder = unix_path(download_folder());
    // The browser takes a Linux path; without one its download behaviour is left as it is.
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
    // Entered before the handlers run, so that progress arriving while one of them pumps messages
    // finds its operation.
    operations()[guid] = op;
    view* v = p.record().live_view;
    ComPtr<download_starting_args> args = make<download_starting_args>(op);
    args->keep_alive();
    if (v) {
      ComPtr<view> keep(v);
      v->note("DownloadStarting");
      v->DownloadStarting_.raise(static_cast<ICoreWebView2*>(v), static_cast<ICoreWebView2DownloadStartingEventArgs*>(args.Get()));
    }
    args->handlers_done();
    return;
  }
  if (method == "Page.downloadProgress") {
    auto it = operations().find(guid);
    if (it == operations().end()) return;
    // A reference of our own, because erasing the entry below drops the map's before progress is
    // called.
    ComPtr<operation> op = it->second;
    const std::string& state = params["state"].str();
    if (state == "completed" || state == "canceled") operations().erase(it);
    op->progress(params);
  }
}

const bool registered = (page::add_feature("Page.download", on_download), page::add_feature("attached", on_download), true);

}  // namespace

// The map is emptied before the operations are released: letting go of one may destroy its page,
// and that must not happen while the map is being cleared.
void drop_download_operations() {
  auto all = std::move(operations());
  operations().clear();
}

}  // namespace vorlix::standin::real
