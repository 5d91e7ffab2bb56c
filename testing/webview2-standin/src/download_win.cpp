// Downloads: the starting event, the operation the host watches, and "downloadUpdate",
// which moves a download on as the network would.
#include <map>

#include "download_objects.h"
#include "loop.h"
#include "objects.h"
#include "raised.h"

namespace vorlix::standin {

namespace {

// The same three words that update_download accepts, so a state read from a snapshot can be sent
// back in a request.
const char* state_name(COREWEBVIEW2_DOWNLOAD_STATE s) {
  switch (s) {
    case COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED: return "interrupted";
    case COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED: return "completed";
    default: return "inProgress";
  }
}

// The simulated download. It has no transfer of its own: move() is the one place that changes it,
// called by update_download or by the host's Cancel.
class download_op : public download_operation {
 public:
  download_op(std::wstring uri, std::wstring mime, std::wstring disposition, INT64 total, std::wstring path)
      : download_operation(std::move(uri), std::move(path), std::move(mime), std::move(disposition), total) {}
  HRESULT STDMETHODCALLTYPE Cancel() override {
    // Recorded even when the download is already over, so the snapshot shows that the host asked;
    // in that case the call succeeds without an event.
    cancelled_by_host_ = true;
    if (!in_progress()) return S_OK;
    ComPtr<download_op> self(this);
    // Posted, so StateChanged is not raised inside the host's own Cancel call, and self keeps the
    // operation alive until then. The -1 leaves the byte count as it is. If a completion gets in
    // first, move() ignores this one.
    loop::post([self] { self->move(-1, COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Pause() override {
    // Counted for the snapshot only; a paused download still moves when an update comes.
    ++pauses_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Resume() override {
    ++resumes_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CanResume(BOOL* v) override { return out_value<BOOL>(FALSE, v); }

  // New bytes and/or state.
  void move(INT64 bytes, COREWEBVIEW2_DOWNLOAD_STATE state, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
    // Interrupted and completed are final: later moves change nothing and raise nothing.
    if (!in_progress()) return;
    // A negative count means "unchanged", while 0 is a real count. Moving to 500 bytes while still
    // in progress raises just the byte event; -1 with completed raises just the state event.
    if (bytes >= 0) set_received(bytes);
    if (state != this->state()) {
      // Must come before set_state, whose handlers may open the file as soon as they see the
      // download completed.
      if (state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED) write_file();
      set_state(state, reason);
    }
  }
  json::value snapshot() const {
    json::value v = json::value::make_object();
    v.set("state", str_value(state_name(state())));
    v.set("bytesReceived", json::value::from_number(static_cast<double>(bytes_received())));
    v.set("interruptReason", json::value::from_number(reason()));
    v.set("cancelledByHost", flag_value(cancelled_by_host_));
    v.set("pauses", json::value::from_number(pauses_));
    v.set("resumes", json::value::from_number(resumes_));
    v.set("watchers", json::value::from_number(static_cast<double>(watchers())));
    return v;
  }

 private:
  // The finished file, so hosts that open or reveal it find one.
  void write_file() {
    // Replaces a file already at that path. If it cannot be created, for instance because the
    // folder is missing, the download still completes, only without a file.
    HANDLE f = CreateFileW(path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    std::string body = "stand-in download of " + utf8(uri()) + "\n";
    DWORD n = 0;
    WriteFile(f, body.data(), static_cast<DWORD>(body.size()), &n, nullptr);
    CloseHandle(f);
  }

  bool cancelled_by_host_ = false;
  int pauses_ = 0;
  int resumes_ = 0;
};

// A download raised on request, with what the host answered.
struct download {
  // Copies of this struct share the same two objects, so a snapshot from a copy shows their
  // present state.
  ComPtr<download_op> op;
  ComPtr<download_starting_args> args;

  json::value snapshot() const {
    json::value v = op->snapshot();
    v.set("cancel", flag_value(args->cancel()));
    v.set("handled", flag_value(args->handled()));
    v.set("resultFilePath", str_value(op->path()));
    v.set("deferred", flag_value(args->deferred()));
    v.set("completed", flag_value(args->completed()));
    return v;
  }
  // While a deferral is pending the host's answer is not final, so the download does not count as
  // started; a cancelled one does not start at all.
  bool started() const { return args->completed() && !args->cancel(); }
};

// Keyed by the id of the event that raised the download, which "downloadUpdate" passes back as
// "event". Entries stay after a download ends, until drop_downloads.
std::map<int, download>& downloads() {
  static auto* m = new std::map<int, download>();
  return *m;
}

std::wstring default_path(const std::wstring& url) {
  // With no slash, npos + 1 wraps to 0 and the whole text is the name. A last part of "a.zip?v=2"
  // is cut to "a.zip" below, and an address ending in a slash leaves nothing and becomes
  // "download".
  std::wstring name = url.substr(url.find_last_of(L'/') + 1);
  if (std::size_t q = name.find_first_of(L"?#"); q != std::wstring::npos) name.resize(q);
  if (name.empty()) name = L"download";
  wchar_t profile[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
  // The call returns 0 when the variable is not set, and the size it needs when the buffer is too
  // small, so both ends are tested before the buffer is used.
  std::wstring dir = n > 0 && n < MAX_PATH ? std::wstring(profile, n) + L"\\Downloads" : L"C:\\Downloads";
  return dir + L"\\" + name;
}

void raise_download(const json::value& req, webview_record&, view& v, const reply_fn& reply) {
  // The callback captures this reference, so the view stays alive while its handlers run, even if
  // one of them closes it.
  ComPtr<view> keep(&v);
  std::wstring url = wstr(req["url"]);
  std::wstring path = req.has("resultFilePath") ? wstr(req["resultFilePath"]) : default_path(url);
  INT64 total = req.has("totalBytes") ? req["totalBytes"].integer() : 0;
  std::wstring mime = req.has("mimeType") ? wstr(req["mimeType"]) : L"application/octet-stream";
  std::wstring disposition = wstr(req["contentDisposition"]);
  raise_and_answer(req, reply, [=](int id) {
    ComPtr<download_op> op = make<download_op>(url, mime, disposition, total, path);
    download d{op, make<download_starting_args>(op)};
    // Stored before the event is raised, so that an update or a snapshot can find the download
    // while a handler runs or a deferral is open.
    downloads()[id] = d;
    describe(id, [d] { return d.snapshot(); });
    keep->note("DownloadStarting");
    keep->DownloadStarting_.raise(static_cast<ICoreWebView2*>(keep.Get()),
                                  static_cast<ICoreWebView2DownloadStartingEventArgs*>(d.args.Get()));
    // Must follow the raise: it completes the arguments at once when no handler took a deferral,
    // and otherwise leaves that to Complete.
    d.args->handlers_done();
  });
}

void update_download(const json::value& req, webview_record&, view&, const reply_fn& reply) {
  auto it = downloads().find(static_cast<int>(req["event"].integer()));
  if (it == downloads().end()) return reply(error_answer("no such download"));
  download d = it->second;  // held while the handlers run
  if (!d.started()) return reply(error_answer("download not started"));
  // The words stand in enum order (in progress 0, interrupted 1, completed 2) because the result
  // is cast directly.
  auto state = static_cast<COREWEBVIEW2_DOWNLOAD_STATE>(enum_field(req["state"], {"inProgress", "interrupted", "completed"}, 0));
  auto reason = static_cast<COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON>(req["reason"].integer());
  d.op->move(req.has("bytes") ? req["bytes"].integer() : -1, state, reason);
  // Taken after move() so that the answer includes what the host's handlers did in response, such
  // as a pause.
  json::value s = d.snapshot();
  s.set("ok", flag_value(true));
  reply(s.dump());
}

}  // namespace

// Releases the map's references; objects the host still holds live on until it lets go.
void drop_downloads() { downloads().clear(); }

// The null pair marks the end of the table, so new entries go before it.
const event_op download_ops[] = {{"download", raise_download}, {"downloadUpdate", update_download}, {nullptr, nullptr}};

}  // namespace vorlix::standin
