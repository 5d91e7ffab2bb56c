#include "bridge/secondary_bridge.h"

#include <windows.h>

#include <optional>

#include "bridge/call_policy.h"
#include "bridge/client_shim_for.h"
#include "bridge/origin.h"
#include "bridge/reply_routing.h"
#include "platform/debug_log.h"
#include "platform/hresult_check.h"
#include "platform/message_loop_win.h"
#include "platform/win_strings.h"
#include "text/script_templates.h"
#include "bridge/secondary_call.h"
#include "engine/document_scripts.h"
#include "page_scripts.h"
#include "text/text.h"
#include "webview/detail/backends/com_object.h"
#include "wire/link.h"

namespace vorlix::bridge {

namespace {

secondary_page_options& options() {
  static secondary_page_options o;
  return o;
}

void add_script(ICoreWebView2* webview, const std::string& code) {
  engine::add_document_script(webview, text::utf8_to_utf16(code));
}

std::string utf8_of(const text::co_task_string& s) { return s ? text::utf16_to_utf8(s.get()) : std::string(); }

class SecMsgHandler final : public webview::detail::com_object<ICoreWebView2WebMessageReceivedEventHandler> {
 public:
  explicit SecMsgHandler(std::string window) : window_(std::move(window)) {}
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) override {
    platform::web_view_event_scope in_event;
    if (!args) return S_OK;
    text::co_task_string message;
    if (FAILED(args->TryGetWebMessageAsString(message.put())) || !message) return S_OK;
    std::string text = utf8_of(message);
    std::string source_url;
    text::co_task_string source;
    if (SUCCEEDED(args->get_Source(source.put()))) source_url = utf8_of(source);
    std::optional<secondary_message> m = split_secondary_message(text);
    if (!m) return S_OK;
    if (!call_allowed(policy::page_policy(), window_, source_url, m->payload)) {
      platform::debug_line("launcher: page call refused by the policy: window '%s'\n", window_.c_str());
      // Through the routes, so the rejection reaches only this document.
      route_reply(page_call_routes().issue(window_, m->seq), 1, refused_call_reply);
      return S_OK;
    }
    if (std::optional<std::string> line = secondary_call_event(window_, text, origin_of(source_url), page_call_routes()))
      wire::send_line(*line);
    return S_OK;
  }

 private:
  std::string window_;
};

}  // namespace

void set_secondary_page_options(secondary_page_options o) { options() = std::move(o); }
const secondary_page_options& page_options() { return options(); }

void add_secondary_scripts(ICoreWebView2* webview, const std::string& window_id, bool frameless) {
  if (!webview) return;
  // The id is the backend's choice: it goes into the shim as a string literal, never as code.
  add_script(webview, scripts::bridge_shim_for(window_id, frameless));
  add_script(webview, client_shim_for(policy::page_policy(), window_id));
  if (!options().inject_script.empty()) add_script(webview, options().inject_script);
}

void add_secondary_message_handler(ICoreWebView2* webview, const std::string& window_id) {
  if (!webview) return;
  auto handler = webview::detail::make_com<SecMsgHandler>(window_id);
  EventRegistrationToken token{};
  platform::hr_ok(webview->add_WebMessageReceived(handler.Get(), &token), "add_WebMessageReceived");
}

}  // namespace vorlix::bridge
