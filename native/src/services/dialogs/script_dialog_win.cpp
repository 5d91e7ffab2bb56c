// The page's own alert, confirm, prompt and leave-page dialogs: WebView2 hands them over
// because its built-in ones are off, and they run here synchronously, inside the event.
#include <windows.h>

#include <string>

#include "windows/application.h"
#include "services/dialogs/dialogs_win.h"
#include "services/dialogs/script_dialogs.h"
#include "text/text.h"
#include "platform/win_strings.h"
#include "webview/detail/backends/com_object.h"
#include "windows/host_subclass_win.h"
#include "windows/window_registry.h"

namespace vorlix::services::dialogs {

namespace {

class JsDialogHandler final : public webview::detail::com_object<ICoreWebView2ScriptDialogOpeningEventHandler> {
 public:
  explicit JsDialogHandler(std::string window_id) : window_id_(std::move(window_id)) {}

  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) override {
    if (!args) return S_OK;
    COREWEBVIEW2_SCRIPT_DIALOG_KIND kind = COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
    args->get_Kind(&kind);
    const std::string message = text::com_string_to_utf8([&](LPWSTR* s) { return args->get_Message(s); });
    const std::string uri = text::com_string_to_utf8([&](LPWSTR* s) { return args->get_Uri(s); });
    HWND owner = windows::resolve_window(window_id_);
    if (!owner) owner = windows::host_window();
    const std::string caption = script_dialog_caption(uri, windows::application().title);

    switch (kind) {
      case COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT:
        message_box(owner, message, caption, MB_OK);
        args->Accept();
        break;
      case COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
        if (message_box(owner, message, caption, MB_OKCANCEL) == IDOK) args->Accept();
        break;
      case COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT: {
        const std::string default_text =
            text::com_string_to_utf8([&](LPWSTR* s) { return args->get_DefaultText(s); });
        // Under the page's host like the other page dialogs, so a page's prompt never
        // passes for one of the application's own.
        if (auto value = run_prompt(message, default_text, owner, {}, {}, caption)) {
          args->put_ResultText(text::utf8_to_utf16(*value).c_str());
          args->Accept();
        }
        break;
      }
      default:  // leave page
        if (message_box(owner, leave_page_text(message), std::string(leave_page_caption), MB_ICONWARNING | MB_OKCANCEL) ==
            IDOK)
          args->Accept();
        break;
    }
    return S_OK;
  }

 private:
  std::string window_id_;
};

}  // namespace

void attach_script_dialogs(const windows::webview_context& context) {
  if (!context.webview) return;
  auto* handler = new JsDialogHandler(context.window_id);
  EventRegistrationToken token{};
  context.webview->add_ScriptDialogOpening(handler, &token);
  handler->Release();
}

}  // namespace vorlix::services::dialogs
