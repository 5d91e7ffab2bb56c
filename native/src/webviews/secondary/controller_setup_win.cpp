// SecCtrlHandler: a secondary window's (or popup's) controller has arrived; give it its
// bounds, scripts, handlers and page.
#include <windows.h>

#include <cstdio>

#include "bridge/secondary_bridge.h"
#include "engine/document_scripts.h"
#include "engine/webview_settings.h"
#include "platform/debug_log.h"
#include "platform/hresult_check.h"
#include "text/text.h"
#include "webview/detail/backends/com_object.h"
#include "webviews/secondary/secondary_windows.h"
#include "windows/hooks.h"
#include "windows/window_registry.h"

namespace vorlix::webviews::secondary {

namespace {

using Microsoft::WRL::ComPtr;

// Everything up to the first navigation; a popup instead waits for attach_when_scripts_added.
void set_up(const controller_request& req, windows::window_state& rec, ICoreWebView2Controller* controller) {
  rec.controller = controller;
  platform::hr_ok(controller->get_CoreWebView2(&rec.webview), "get_CoreWebView2");
  RECT client{};
  GetClientRect(rec.hwnd, &client);
  if (HRESULT hr = controller->put_Bounds(client); FAILED(hr))
    platform::debug_line("launcher: put_Bounds of window '%s' failed (0x%08lx)\n", req.window_id.c_str(),
                         static_cast<unsigned long>(hr));

  const bool transparent = req.transparent || rec.transparent;
  ComPtr<ICoreWebView2Controller2> controller2;
  const HRESULT qi = controller->QueryInterface(IID_PPV_ARGS(&controller2));
  HRESULT setbg = E_ABORT;  // not attempted
  if (transparent && SUCCEEDED(qi)) setbg = controller2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{0, 0, 0, 0});
  if (platform::debugging())
    std::fprintf(stderr, "dragdbg: secwin '%s' transparent=%d qi=%ld setbg=%ld\n", req.window_id.c_str(),
                 transparent ? 1 : 0, static_cast<long>(qi), static_cast<long>(setbg));

  ICoreWebView2* webview = rec.webview.Get();
  windows::webview_context context{req.window_id, rec.hwnd, controller, webview};
  const bool popup = req.popup && req.attach_popup;
  if (webview) {
    bridge::add_secondary_scripts(webview, req.window_id, req.frameless || rec.frameless);
    bridge::add_secondary_message_handler(webview, req.window_id);
    windows::run_webview_step(windows::webview_step::input_handlers, context);
    // A popup's resource handler comes after put_NewWindow, or its first document has none.
    if (!popup) windows::run_webview_step(windows::webview_step::resource_handlers, context);
    engine::apply_launcher_settings(webview);
    windows::run_webview_step(windows::webview_step::document_handlers, context);
  }
  platform::hr_ok(controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), "MoveFocus");
  if (webview && !req.popup) {
    if (HRESULT hr = webview->Navigate(text::utf8_to_utf16(rec.url).c_str()); FAILED(hr))
      platform::debug_line("launcher: navigating window '%s' failed (0x%08lx)\n", req.window_id.c_str(),
                           static_cast<unsigned long>(hr));
    // Queued scripts wait for the page: its first navigation may be held for a question,
    // and a script run now would land in the blank page and be lost.
  }
  if (webview && bridge::page_options().open_devtools) platform::hr_ok(webview->OpenDevToolsWindow(),
                                                                       "OpenDevToolsWindow");
}

// The popup's web view is handed over once its scripts have completed (they run in its
// first document only then); the share-file filter and handler follow put_NewWindow.
void attach_when_scripts_added(const controller_request& req) {
  windows::window_state* rec = windows::find_secondary(req.window_id);
  if (!rec || !rec->webview || !req.popup || !req.attach_popup) {
    if (req.popup) req.popup->finish();
    return;
  }
  ComPtr<ICoreWebView2> webview = rec->webview;
  std::string id = req.window_id;
  HWND hwnd = rec->hwnd;
  std::shared_ptr<popup_answer> answer = req.popup;
  auto attach = req.attach_popup;
  engine::when_document_scripts_added(webview.Get(), [id, hwnd, webview, answer, attach] {
    windows::window_state* now = windows::find_secondary(id);
    // Closed, or timed out, meanwhile: nothing more is asked of this web view.
    if (answer->answered() || !now || now->hwnd != hwnd || now->webview != webview) {
      answer->finish();
      return;
    }
    windows::webview_context context{id, hwnd, now->controller.Get(), webview.Get()};
    attach(context, answer->args.Get());
    windows::run_webview_step(windows::webview_step::resource_handlers, context);
    answer->finish();
  });
}

class SecCtrlHandler final
    : public webview::detail::com_object<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> {
 public:
  explicit SecCtrlHandler(controller_request request) : request_(std::move(request)) {}
  // Released unanswered (the runtime dropped the request): a popup's request is still
  // completed as handled, so the opener's page does not wait on it for ever.
  ~SecCtrlHandler() override {
    if (!invoked_ && request_.popup) request_.popup->finish();
  }

  HRESULT STDMETHODCALLTYPE Invoke(HRESULT hr, ICoreWebView2Controller* controller) override {
    invoked_ = true;
    windows::window_state* rec = windows::find_secondary(request_.window_id);
    // A window closed while its controller was on its way, or closed and opened again
    // under the same id, does not take it; nor does a popup whose request was answered
    // already (its time ran out).
    if (rec && request_.hwnd && rec->hwnd != request_.hwnd) rec = nullptr;
    if (rec && request_.opening && opening_of(request_.window_id) != request_.opening) rec = nullptr;
    if (rec && request_.popup && request_.popup->answered()) rec = nullptr;
    if (rec && SUCCEEDED(hr) && controller && !rec->controller) {
      set_up(request_, *rec, controller);
      if (request_.popup) attach_when_scripts_added(request_);
    } else if (controller && !rec) {
      platform::hr_ok(controller->Close(), "Close");
    }
    if (request_.popup && !(rec && rec->controller.Get() == controller && controller)) request_.popup->finish();
    return S_OK;
  }

 private:
  controller_request request_;
  bool invoked_ = false;
};

}  // namespace

void popup_answer::finish() {
  if (!args) return;
  ComPtr<ICoreWebView2NewWindowRequestedEventArgs> a;
  a.Swap(args);
  ComPtr<ICoreWebView2Deferral> d;
  d.Swap(deferral);
  platform::hr_ok(a->put_Handled(TRUE), "put_Handled");
  if (d) platform::hr_ok(d->Complete(), "Complete");
}

ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> make_controller_handler(controller_request request) {
  return webview::detail::make_com<SecCtrlHandler>(std::move(request));
}

}  // namespace vorlix::webviews::secondary
