#include <wrl/client.h>

#include "webview/detail/backends/webview2_com_handler.h"

#include <utility>

#include "engine/engine_utf.h"
#include "engine/page_log_feed.h"
#include "engine/startup_failure.h"
#include "platform/hresult_check.h"
#include "platform/message_loop_win.h"
#include "platform/win_strings.h"

namespace webview::detail {

webview2_com_handler::webview2_com_handler(HWND target, message_fn on_message,
                                           completion_fn on_complete, attempt_fn attempt)
    : window_(target),
      on_message_(std::move(on_message)),
      on_complete_(std::move(on_complete)),
      attempt_(std::move(attempt)) {}

void webview2_com_handler::detach() {
  // Replaced by a closure that does nothing, since calling an empty std::function would throw when
  // a late event arrives.
  on_message_ = [](const std::string&) {};
  end_startup();
}

// Ends only the creation half: on_message_ stays, so the page can still talk to the engine.
void webview2_com_handler::end_startup() {
  on_complete_ = [](ICoreWebView2Controller*, ICoreWebView2*) {};
  attempt_ = [] { return E_ABORT; };
  // A spent budget keeps a late failure from starting another attempt.
  budget_.attempts_made = budget_.max_attempts;
}

void webview2_com_handler::try_create_environment() {
  auto outcome = run_attempts(
      budget_, [this] { return static_cast<std::int32_t>(attempt_()); },
      [](int ms) { Sleep(static_cast<DWORD>(ms)); });
  // Null pointers tell the waiting start-up that no attempt is left.
  if (outcome == attempt_outcome::spent) on_complete_(nullptr, nullptr);
}

HRESULT webview2_com_handler::Invoke(HRESULT hr, ICoreWebView2Environment* env) {
  // Success here only means the request was accepted; the controller arrives in the other Invoke.
  if (SUCCEEDED(hr) && env && SUCCEEDED(env->CreateCoreWebView2Controller(window_, this))) {
    return S_OK;
  }
  try_create_environment();
  return S_OK;
}

HRESULT webview2_com_handler::Invoke(HRESULT hr, ICoreWebView2Controller* controller) {
  if (SUCCEEDED(hr) && controller) {
    Microsoft::WRL::ComPtr<ICoreWebView2> webview;
    vorlix::platform::hr_ok(controller->get_CoreWebView2(&webview), "get_CoreWebView2");
    if (webview) {
      EventRegistrationToken token{};
      vorlix::platform::hr_ok(webview->add_WebMessageReceived(this, &token), "add_WebMessageReceived");
      vorlix::platform::hr_ok(webview->add_PermissionRequested(this, &token), "add_PermissionRequested");
    }
    on_complete_(controller, webview.Get());
    return S_OK;
  }
  if (hr == static_cast<HRESULT>(hr_invalid_state)) {
    // Another instance runs this data folder with other options: no retry can help, and
    // waiting out the start-up limit would leave the user with no window and no word.
    vorlix::engine::set_startup_failure(vorlix::engine::data_folder_in_use);
    on_complete_(nullptr, nullptr);
    return S_OK;
  }
  if (hr == static_cast<HRESULT>(hr_abort)) return S_OK;
  try_create_environment();
  return S_OK;
}

HRESULT webview2_com_handler::Invoke(ICoreWebView2* sender,
                                     ICoreWebView2WebMessageReceivedEventArgs* args) {
  vorlix::platform::web_view_event_scope in_event;
  if (!args) return S_OK;
  vorlix::text::co_task_string message;
  if (FAILED(args->TryGetWebMessageAsString(message.put())) || !message) return S_OK;
  std::string text = vorlix::engine::narrow_strict(message.get());
  std::wstring source;
  vorlix::text::co_task_string uri;
  if (SUCCEEDED(args->get_Source(uri.put())) && uri) source = uri.get();
  (void)sender;
  vorlix::engine::feed_page_message_log(text, source);
  on_message_(text);
  return S_OK;
}

// The main page may read the clipboard without a prompt; every other kind keeps the
// runtime's own answer.
HRESULT webview2_com_handler::Invoke(ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
  vorlix::platform::web_view_event_scope in_event;
  if (!args) return S_OK;
  COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
  if (SUCCEEDED(args->get_PermissionKind(&kind)) && kind == COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ) {
    vorlix::platform::hr_ok(args->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW), "put_State");
  }
  return S_OK;
}

}  // namespace webview::detail
