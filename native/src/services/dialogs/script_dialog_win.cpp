// The page's own alert, confirm, prompt and leave-page dialogs: WebView2 hands them over
// because its built-in ones are off. The event's handler only takes the deferral and
// returns (the runtime delivers nothing to this thread while a handler runs, so a modal
// dialog inside it would stall every other web view); the dialog is shown from a thread
// timer, one at a time, and its answer completes the deferral once. A window closed or
// navigated meanwhile ends its dialog unanswered.
#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "windows/application.h"
#include "services/dialogs/dialogs_win.h"
#include "services/dialogs/script_dialogs.h"
#include "text/text.h"
#include "platform/hresult_check.h"
#include "platform/win_strings.h"
#include "webview/detail/backends/com_object.h"
#include "windows/host_subclass_win.h"
#include "windows/window_registry.h"

namespace vorlix::services::dialogs {

namespace {

using Microsoft::WRL::ComPtr;

struct page_dialog {
  std::string window_id;
  ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs> args;
  ComPtr<ICoreWebView2Deferral> deferral;
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind = COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
  std::string message, uri, default_text;
  HWND box = nullptr;  // the dialog on screen, once it is

  // Once: the answer goes to the page only while it is still there to take it.
  void complete(bool accept, const std::optional<std::string>& text) {
    if (!deferral) return;
    if (accept && args) {
      if (text) platform::hr_ok(args->put_ResultText(text::utf8_to_utf16(*text).c_str()), "put_ResultText");
      platform::hr_ok(args->Accept(), "Accept");
    }
    ComPtr<ICoreWebView2Deferral> d;
    d.Swap(deferral);
    args.Reset();
    platform::hr_ok(d->Complete(), "Complete");
  }
  bool completed() const { return !deferral; }
};

// UI thread only.
std::deque<std::shared_ptr<page_dialog>>& waiting() {
  static std::deque<std::shared_ptr<page_dialog>> q;
  return q;
}
std::shared_ptr<page_dialog> on_screen;
UINT_PTR show_timer = 0;

// The first dialog box the thread activates while a page dialog is being shown.
HHOOK capture_hook = nullptr;
LRESULT CALLBACK capture_box(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_ACTIVATE && on_screen && !on_screen->box) {
    auto box = reinterpret_cast<HWND>(wp);
    wchar_t cls[16] = {};
    GetClassNameW(box, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0) on_screen->box = box;
  }
  return CallNextHookEx(capture_hook, code, wp, lp);
}

// Runs d's dialog modally; the answer, or nothing when d ended meanwhile.
void show(page_dialog& d) {
  HWND owner = windows::resolve_window(d.window_id);
  if (!owner) owner = windows::host_window();
  const std::string caption = script_dialog_caption(d.uri, windows::application().title);
  bool accept = false;
  std::optional<std::string> text;
  switch (d.kind) {
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT:
      message_box(owner, d.message, caption, MB_OK);
      accept = true;
      break;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
      accept = message_box(owner, d.message, caption, MB_OKCANCEL) == IDOK;
      break;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT:
      // Under the page's host like the other page dialogs, so a page's prompt never
      // passes for one of the application's own.
      text = run_prompt(d.message, d.default_text, owner, {}, {}, caption);
      accept = text.has_value();
      break;
    default:  // leave page
      accept = message_box(owner, leave_page_text(d.message), std::string(leave_page_caption),
                           MB_ICONWARNING | MB_OKCANCEL) == IDOK;
      break;
  }
  d.complete(accept, text);
}

void CALLBACK show_waiting(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (timer == show_timer) show_timer = 0;
  if (on_screen) return;  // the one on screen shows the rest when it ends
  while (!waiting().empty()) {
    on_screen = std::move(waiting().front());
    waiting().pop_front();
    if (!capture_hook) capture_hook = SetWindowsHookExW(WH_CBT, &capture_box, nullptr, GetCurrentThreadId());
    std::shared_ptr<page_dialog> d = on_screen;
    show(*d);
    on_screen.reset();
  }
  if (capture_hook) UnhookWindowsHookEx(capture_hook);
  capture_hook = nullptr;
}

void schedule_show() {
  if (!show_timer && !on_screen) show_timer = SetTimer(nullptr, 0, 0, &show_waiting);
}

// Ends the dialogs of one window (all when id is null): unanswered, completed now.
void end_dialogs(const std::string* id) {
  for (auto it = waiting().begin(); it != waiting().end();) {
    if (id && (*it)->window_id != *id) {
      ++it;
      continue;
    }
    (*it)->complete(false, std::nullopt);
    it = waiting().erase(it);
  }
  if (on_screen && (!id || on_screen->window_id == *id) && !on_screen->completed()) {
    on_screen->complete(false, std::nullopt);
    if (on_screen->box && IsWindow(on_screen->box)) EndDialog(on_screen->box, IDCANCEL);
  }
}

class JsDialogHandler final : public webview::detail::com_object<ICoreWebView2ScriptDialogOpeningEventHandler> {
 public:
  explicit JsDialogHandler(std::string window_id) : window_id_(std::move(window_id)) {}

  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) override {
    if (!args) return S_OK;
    auto d = std::make_shared<page_dialog>();
    d->window_id = window_id_;
    d->args = args;
    if (FAILED(args->GetDeferral(&d->deferral)) || !d->deferral) return S_OK;  // answered as dismissed
    platform::hr_ok(args->get_Kind(&d->kind), "get_Kind");
    d->message = text::com_string_to_utf8([&](LPWSTR* s) { return args->get_Message(s); });
    d->uri = text::com_string_to_utf8([&](LPWSTR* s) { return args->get_Uri(s); });
    if (d->kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT)
      d->default_text = text::com_string_to_utf8([&](LPWSTR* s) { return args->get_DefaultText(s); });
    waiting().push_back(std::move(d));
    schedule_show();
    return S_OK;
  }

 private:
  std::string window_id_;
};

// A new document: the page that asked is gone.
class DialogPageGoneHandler final : public webview::detail::com_object<ICoreWebView2ContentLoadingEventHandler> {
 public:
  explicit DialogPageGoneHandler(std::string window_id) : window_id_(std::move(window_id)) {}
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) override {
    end_dialogs(&window_id_);
    return S_OK;
  }

 private:
  std::string window_id_;
};

}  // namespace

void attach_script_dialogs(const windows::webview_context& context) {
  if (!context.webview) return;
  EventRegistrationToken token{};
  auto handler = webview::detail::make_com<JsDialogHandler>(context.window_id);
  platform::hr_ok(context.webview->add_ScriptDialogOpening(handler.Get(), &token), "add_ScriptDialogOpening");
  auto gone = webview::detail::make_com<DialogPageGoneHandler>(context.window_id);
  platform::hr_ok(context.webview->add_ContentLoading(gone.Get(), &token), "add_ContentLoading");
}

void end_script_dialogs_of(HWND, const std::string& window_id) { end_dialogs(&window_id); }

void end_script_dialogs() { end_dialogs(nullptr); }

}  // namespace vorlix::services::dialogs
