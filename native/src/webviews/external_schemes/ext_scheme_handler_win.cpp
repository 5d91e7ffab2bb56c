// ExtSchemeHandler: a page wants the system to open a URI of another scheme (mailto:,
// an application's own scheme). The web engine never prompts or launches it itself; the
// backend is asked, and only "external" launches it.
#include <windows.h>
#include <wrl/client.h>

#include <string>

#include "platform/hresult_check.h"
#include "platform/win_strings.h"
#include "webview/detail/backends/com_object.h"
#include "windows/feature.h"
#include "webviews/navigation/navigation.h"

namespace vorlix::webviews::external_schemes {

namespace {

using Microsoft::WRL::ComPtr;

class ExtSchemeHandler final
    : public webview::detail::com_object<ICoreWebView2LaunchingExternalUriSchemeEventHandler> {
 public:
  explicit ExtSchemeHandler(std::string window) : window_(std::move(window)) {}

  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*, ICoreWebView2LaunchingExternalUriSchemeEventArgs* args) override {
    if (!args) return S_OK;
    platform::hr_ok(args->put_Cancel(TRUE), "put_Cancel");
    text::co_task_string uri;
    const HRESULT hr = args->get_Uri(uri.put());
    if (FAILED(hr) || !uri) return S_OK;
    navigation::ask_external_scheme(window_, text::utf16_to_utf8(uri.get()));
    return S_OK;
  }

 private:
  std::string window_;
};

}  // namespace

void register_ext_scheme_handler(const windows::webview_context& context) {
  if (!context.webview) return;
  ComPtr<ICoreWebView2_18> webview18;
  if (FAILED(context.webview->QueryInterface(IID_PPV_ARGS(&webview18))) || !webview18) return;
  auto handler = webview::detail::make_com<ExtSchemeHandler>(context.window_id);
  EventRegistrationToken token{};
  platform::hr_ok(webview18->add_LaunchingExternalUriScheme(handler.Get(), &token), "add_LaunchingExternalUriScheme");
}

void register_feature(wire::handler_table&, windows::hooks& hooks) {
  hooks.on_webview(windows::webview_step::page_requests, &register_ext_scheme_handler);
}

}  // namespace vorlix::webviews::external_schemes
