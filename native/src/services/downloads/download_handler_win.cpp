// The download-starting handler of every web view and the two watchers of each accepted
// download. WebView2 raises all of them on the UI thread, which alone touches the ids and
// the names held by downloads in flight.
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <memory>
#include <optional>

#include "services/downloads/download_events.h"
#include "services/downloads/download_names.h"
#include "services/downloads/download_policy.h"
#include "services/downloads/download_watch.h"
#include "services/downloads/downloads_win.h"
#include "text/text.h"
#include "platform/hresult_check.h"
#include "platform/win_strings.h"
#include "webview/detail/backends/com_object.h"
#include "windows/host_subclass_win.h"
#include "wire/link.h"
#include "wire/ui_post.h"

namespace vorlix::services::downloads {

namespace {

using Microsoft::WRL::ComPtr;
using webview::detail::com_object;

// Stays automatic until set_download_policy changes it. The handler reads it anew for each
// download.
policy& current_policy() {
  static policy p = policy::automatic;
  return p;
}

// One counter serves all web views, so their downloads share a single sequence.
download_ids& ids() {
  static download_ids counter;
  return counter;
}

// Shared by all web views, since they can save into the same folder. start_with adds a path and
// DlStateWatch removes it once the download has finished.
name_reservations& in_flight() {
  static name_reservations names;
  return names;
}

// Something is there, or we cannot tell: either way the name is not free.
bool taken(const std::string& path) {
  if (in_flight().held(path)) return true;
  if (GetFileAttributesW(text::utf8_to_utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  // Only these two errors show that the name is absent. Access denied, for example, counts as
  // taken, so free_target moves on to the next number.
  DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

std::string last_component(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

class DlWatch final : public com_object<ICoreWebView2BytesReceivedChangedEventHandler> {
 public:
  explicit DlWatch(std::shared_ptr<download_watch> watch) : watch_(std::move(watch)) {}
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2DownloadOperation* op, IUnknown*) override {
    INT64 bytes = 0, total = 0;
    if (op) {
      platform::hr_ok(op->get_BytesReceived(&bytes), "get_BytesReceived");
      platform::hr_ok(op->get_TotalBytesToReceive(&total), "get_TotalBytesToReceive");
    }
    if (auto line = watch_->progress(GetTickCount64(), bytes, total)) wire::send_line(*line);
    return S_OK;
  }

 private:
  std::shared_ptr<download_watch> watch_;
};

class DlStateWatch final : public com_object<ICoreWebView2StateChangedEventHandler> {
 public:
  explicit DlStateWatch(std::shared_ptr<download_watch> watch) : watch_(std::move(watch)) {}
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2DownloadOperation* op, IUnknown*) override {
    COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
    if (!op || FAILED(op->get_State(&state))) return S_OK;
    operation_state s = operation_state::in_progress;
    COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
    if (state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED) s = operation_state::completed;
    if (state == COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED) {
      s = operation_state::interrupted;
      platform::hr_ok(op->get_InterruptReason(&reason), "get_InterruptReason");
    }
    if (auto line = watch_->state_changed(s, static_cast<int>(reason))) wire::send_line(*line);
    if (watch_->finished()) in_flight().release(watch_->info().path);
    return S_OK;
  }

 private:
  std::shared_ptr<download_watch> watch_;
};

// What one download needs after its event handler has returned: the ask policy copies it into a
// posted function, and the ComPtrs keep the WebView2 objects alive until that runs.
struct starting {
  std::uint64_t id = 0;
  std::string url;
  std::string suggested;
  ComPtr<ICoreWebView2DownloadStartingEventArgs> args;
  ComPtr<ICoreWebView2DownloadOperation> op;
};

// Nothing: no free name was left. Empty: the user cancelled the save dialog.
void start_with(const starting& d, const std::optional<std::string>& target) {
  if (!target || target->empty()) {
    platform::hr_ok(d.args->put_Cancel(TRUE), "put_Cancel");
    download_info refused{d.id, d.url, d.suggested, ""};
    wire::send_line(target ? download_line(refused, download_state::cancelled)
                           : download_failed_line(refused, std::string("no free file name")));
    return;
  }
  platform::hr_ok(d.args->put_ResultFilePath(text::utf8_to_utf16(*target).c_str()), "put_ResultFilePath");
  in_flight().reserve(*target);
  download_info info{d.id, d.url, last_component(*target), *target};
  wire::send_line(download_line(info, download_state::started));
  if (!d.op) return;
  auto watch = std::make_shared<download_watch>(info);
  EventRegistrationToken token{};
  auto bytes = webview::detail::make_com<DlWatch>(watch);
  platform::hr_ok(d.op->add_BytesReceivedChanged(bytes.Get(), &token), "add_BytesReceivedChanged");
  auto state = webview::detail::make_com<DlStateWatch>(watch);
  platform::hr_ok(d.op->add_StateChanged(state.Get(), &token), "add_StateChanged");
}

// Without a known folder the runtime's proposal is returned as it is, with no search for a free
// name. Otherwise nothing comes back when every numbered variant is taken.
std::optional<std::string> automatic_target(const std::string& proposed, const std::string& suggested) {
  std::string folder = downloads_folder_path();
  if (folder.empty()) return proposed;
  return free_target(folder, suggested, taken);
}

void ask_and_start(const starting& d) {
  std::string chosen = ask_save_path(windows::host_window(), d.suggested, downloads_folder_path());
  // Two downloads writing one file would corrupt both.
  start_with(d, asked_target(
                    chosen, [](const std::string& path) { return in_flight().held(path); }, taken));
}

class DownloadStartHandler final : public com_object<ICoreWebView2DownloadStartingEventHandler> {
 public:
  explicit DownloadStartHandler(std::string window_id) : window_id_(std::move(window_id)) {}
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) override {
    starting d;
    d.id = ids().next();
    if (!args) return S_OK;
    d.args = args;
    platform::hr_ok(args->get_DownloadOperation(&d.op), "get_DownloadOperation");
    if (d.op) d.url = text::com_string_to_utf8([&](LPWSTR* v) { return d.op->get_Uri(v); });
    std::string proposed = text::com_string_to_utf8([&](LPWSTR* v) { return args->get_ResultFilePath(v); });
    d.suggested = suggested_name(proposed);
    platform::hr_ok(args->put_Handled(TRUE), "put_Handled");

    switch (current_policy()) {
      case policy::deny:
        platform::hr_ok(args->put_Cancel(TRUE), "put_Cancel");
        wire::send_line(download_line({d.id, d.url, d.suggested, ""}, download_state::denied));
        break;
      case policy::ask: {
        ComPtr<ICoreWebView2Deferral> deferral;
        if (FAILED(args->GetDeferral(&deferral)) || !deferral) {
          ask_and_start(d);
          break;
        }
        wire::post_ui_fn([d, deferral](webview::detail::engine_base*) {
          ask_and_start(d);
          platform::hr_ok(deferral->Complete(), "Complete");
        });
        break;
      }
      case policy::automatic:
        start_with(d, automatic_target(proposed, d.suggested));
        break;
    }
    return S_OK;
  }

 private:
  std::string window_id_;  // the web view it serves
};

}  // namespace

// Affects downloads that start from now on; those already under way keep going.
void set_download_policy(std::string_view word) { current_policy() = policy_of(word); }

void attach_download_handler(const windows::webview_context& context) {
  ComPtr<ICoreWebView2_4> webview;
  if (!context.webview || FAILED(context.webview->QueryInterface(IID_PPV_ARGS(&webview))) || !webview) return;
  auto handler = webview::detail::make_com<DownloadStartHandler>(context.window_id);
  EventRegistrationToken token{};
  platform::hr_ok(webview->add_DownloadStarting(handler.Get(), &token), "add_DownloadStarting");
}

}  // namespace vorlix::services::downloads
