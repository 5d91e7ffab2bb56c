#include "engine/webview_settings.h"

#include <webview2_sdk.h>
#include <wrl/client.h>

#include "platform/hresult_check.h"
#include "text/text.h"
#include "webview/detail/engine_options.h"

namespace vorlix::engine {

using Microsoft::WRL::ComPtr;

namespace {
const std::wstring& user_agent() {
  // Converted on first use and then kept, so the options must be set before the first web view is
  // configured.
  static const std::wstring ua = text::utf8_to_utf16(webview::detail::current_engine_options().user_agent);
  return ua;
}
}  // namespace

void apply_user_agent(ICoreWebView2* webview) {
  if (!webview || user_agent().empty()) return;
  ComPtr<ICoreWebView2Settings> settings;
  if (FAILED(webview->get_Settings(&settings)) || !settings) return;
  ComPtr<ICoreWebView2Settings2> settings2;
  if (FAILED(settings.As(&settings2))) return;
  platform::hr_ok(settings2->put_UserAgent(user_agent().c_str()), "put_UserAgent");
}

void apply_launcher_settings(ICoreWebView2* webview) {
  if (!webview) return;
  apply_user_agent(webview);
  ComPtr<ICoreWebView2Settings> settings;
  if (FAILED(webview->get_Settings(&settings)) || !settings) return;
  platform::hr_ok(settings->put_AreDevToolsEnabled(webview::detail::current_engine_options().developer_tools ? TRUE : FALSE),
                  "put_AreDevToolsEnabled");
  ComPtr<ICoreWebView2Settings3> settings3;
  if (SUCCEEDED(settings.As(&settings3))) {
    platform::hr_ok(settings3->put_AreBrowserAcceleratorKeysEnabled(webview::detail::current_engine_options().browser_accelerators ? TRUE : FALSE),
                    "put_AreBrowserAcceleratorKeysEnabled");
  }
}

}  // namespace vorlix::engine
