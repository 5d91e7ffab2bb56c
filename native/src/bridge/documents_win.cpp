// Each new document of a web view starts a new set of calls that replies may settle.
#include "bridge/documents.h"

#include "bridge/call_routes.h"
#include "engine/page_message_log.h"
#include "platform/hresult_check.h"
#include "webview/detail/backends/com_object.h"

namespace vorlix::bridge {

namespace {

class ContentLoadingHandler final : public webview::detail::com_object<ICoreWebView2ContentLoadingEventHandler> {
 public:
  explicit ContentLoadingHandler(std::string window) : window_(std::move(window)) {}
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) override {
    // Raised once per new document, before its scripts run; never for a fragment or
    // history.pushState navigation, which keeps the document.
    const std::uint64_t document = page_call_routes().document_started(window_);
    if (window_ == "main") engine::main_page_log().document_started(document);
    return S_OK;
  }

 private:
  std::string window_;
};

}  // namespace

void watch_documents(const windows::webview_context& context) {
  if (!context.webview) return;
  auto handler = webview::detail::make_com<ContentLoadingHandler>(context.window_id);
  EventRegistrationToken token{};
  platform::hr_ok(context.webview->add_ContentLoading(handler.Get(), &token), "add_ContentLoading");
}

void forget_window_calls(HWND, const std::string& window_id) { page_call_routes().window_closed(window_id); }

}  // namespace vorlix::bridge
