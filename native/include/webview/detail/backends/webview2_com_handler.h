// The one COM object behind the main web view's start-up: it receives the environment
// and the controller, retries failed creations within the shared budget, and forwards
// page messages and permission requests.
#pragma once
#include <webview2_sdk.h>

#include <functional>
#include <string>

#include "webview/detail/backends/attempt_budget.h"
#include "webview/detail/backends/com_object.h"

namespace webview::detail {

class webview2_com_handler final
    : public com_object<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                        ICoreWebView2WebMessageReceivedEventHandler,
                        ICoreWebView2PermissionRequestedEventHandler> {
 public:
  using message_fn = std::function<void(const std::string&)>;
  using completion_fn = std::function<void(ICoreWebView2Controller*, ICoreWebView2*)>;
  using attempt_fn = std::function<HRESULT()>;

  webview2_com_handler(HWND target, message_fn on_message, completion_fn on_complete,
                       attempt_fn attempt);

  HRESULT STDMETHODCALLTYPE Invoke(HRESULT hr, ICoreWebView2Environment* env) override;
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT hr, ICoreWebView2Controller* controller) override;
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                   ICoreWebView2WebMessageReceivedEventArgs* args) override;
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                   ICoreWebView2PermissionRequestedEventArgs* args) override;

  // Attempts with what is left of the budget; a spent budget completes with nothing.
  void try_create_environment();

  // Start-up is over: a late completion or retry must not reach the waiting frame.
  void end_startup();
  // Cuts every link to the engine: WebView2 may still call in after the engine is gone.
  void detach();

 private:
  HWND window_;
  message_fn on_message_;
  completion_fn on_complete_;
  attempt_fn attempt_;
  attempt_budget budget_;
};

}  // namespace webview::detail
