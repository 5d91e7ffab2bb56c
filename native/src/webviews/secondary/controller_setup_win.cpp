// SecCtrlHandler: a secondary window's (or popup's) controller has arrived; give it its
// bounds, scripts, handlers and page.
#include <windows.h>

#include <cstdio>

#include "bridge/secondary_bridge.h"
#include "engine/webview_settings.h"
#include "platform/debug_log.h"
#include "text/text.h"
#include "webview/detail/backends/com_object.h"
#include "webviews/secondary/secondary_windows.h"
#include "windows/hooks.h"
#include "windows/window_registry.h"

namespace vorlix::webviews::secondary {

namespace {

using Microsoft::WRL::ComPtr;

void set_up(const controller_request& req, windows::window_record& rec, ICoreWebView2Controller* controller) {
  rec.controller = controller;
  controller->get_CoreWebView2(&rec.webview);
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
  if (webview) {
    bridge::add_secondary_scripts(webview, req.window_id, req.frameless || rec.frameless);
    bridge::add_secondary_message_handler(webview, req.window_id);
    windows::run_webview_step(windows::webview_step::context_menu, context);
    windows::run_webview_step(windows::webview_step::share_files, context);
    windows::run_webview_step(windows::webview_step::drop, context);
    windows::run_webview_step(windows::webview_step::accelerators, context);
    engine::apply_launcher_settings(webview);
    windows::run_webview_step(windows::webview_step::navigation, context);
  }
  controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  if (webview) {
    if (req.popup_args && req.attach_popup)
      req.attach_popup(context, req.popup_args.Get());
    else if (!req.popup_args) {
      if (HRESULT hr = webview->Navigate(text::utf8_to_utf16(rec.url).c_str()); FAILED(hr))
        platform::debug_line("launcher: navigating window '%s' failed (0x%08lx)\n", req.window_id.c_str(),
                             static_cast<unsigned long>(hr));
    }
    // Queued scripts wait for the page: its first navigation may be held for a question,
    // and a script run now would land in the blank page and be lost.
    if (bridge::page_options().open_devtools) webview->OpenDevToolsWindow();
  }
}

class SecCtrlHandler final
    : public webview::detail::com_object<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> {
 public:
  explicit SecCtrlHandler(controller_request request) : request_(std::move(request)) {}
  // Released unanswered (the runtime dropped the request): a popup's request is still
  // completed as handled, so the opener's page does not wait on it for ever.
  ~SecCtrlHandler() override { finish_popup_request(); }

  HRESULT STDMETHODCALLTYPE Invoke(HRESULT hr, ICoreWebView2Controller* controller) override {
    windows::window_record* rec = windows::find_window_record(request_.window_id);
    // A window closed while its controller was on its way, or closed and opened again
    // under the same id, does not take it.
    if (rec && request_.hwnd && rec->hwnd != request_.hwnd) rec = nullptr;
    if (rec && request_.opening && opening_of(request_.window_id) != request_.opening) rec = nullptr;
    if (rec && SUCCEEDED(hr) && controller && !rec->controller) {
      set_up(request_, *rec, controller);
    } else if (controller && !rec) {
      controller->Close();
    }
    finish_popup_request();
    return S_OK;
  }

 private:
  // Handled before Complete: the runtime decides at completion.
  void finish_popup_request() {
    if (!request_.popup_args) return;
    request_.popup_args->put_Handled(TRUE);
    if (request_.popup_deferral) request_.popup_deferral->Complete();
    request_.popup_deferral.Reset();
    request_.popup_args.Reset();
  }

  controller_request request_;
};

}  // namespace

ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* make_controller_handler(controller_request request) {
  return new SecCtrlHandler(std::move(request));
}

}  // namespace vorlix::webviews::secondary
