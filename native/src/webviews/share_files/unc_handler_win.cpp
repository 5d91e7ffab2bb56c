// UncHandler: serves file URLs that name a network share, with byte ranges, so media
// elements can stream and seek them. Local file URLs are left to the web engine.
#include <windows.h>
#include <wrl/client.h>

#include <memory>
#include <string>

#include "platform/hresult_check.h"
#include "platform/win_strings.h"
#include "text/text.h"
#include "webview/detail/backends/com_object.h"
#include "webviews/launch_facts.h"
#include "webviews/share_files/bounded_file_stream_win.h"
#include "webviews/share_files/byte_range.h"
#include "webviews/share_files/cors_rule.h"
#include "windows/feature.h"
#include "webviews/share_files/response_headers.h"
#include "webviews/share_files/share_path.h"

namespace vorlix::webviews::share_files {

namespace {

using Microsoft::WRL::ComPtr;

// Empty when there is no header collection, so a missing collection reads like a request without
// the header.
std::string header_of(ICoreWebView2HttpRequestHeaders* headers, const wchar_t* name) {
  if (!headers) return {};
  return text::com_string_to_utf8([&](LPWSTR* out) { return headers->GetHeader(name, out); });
}

class UncHandler final : public webview::detail::com_object<ICoreWebView2WebResourceRequestedEventHandler> {
 public:
  UncHandler(ComPtr<ICoreWebView2Environment> environment, std::string window)
      : environment_(std::move(environment)), window_(std::move(window)) {}

  // Reports S_OK even when nothing was served: not answering is a normal outcome here, not an
  // event failure.
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) override {
    if (args) serve(sender, args);
    return S_OK;
  }

 private:
  void serve(ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    if (FAILED(args->get_Request(&request)) || !request) return;
    const std::string url = text::com_string_to_utf8([&](LPWSTR* out) { return request->get_Uri(out); });
    const std::optional<std::string> path = share_path_of(url);
    if (!path) return;  // a local file URL, or one that names no acceptable share path

    ComPtr<ICoreWebView2HttpRequestHeaders> headers;
    platform::hr_ok(request->get_Headers(&headers), "get_Headers");
    const std::string range_header = header_of(headers.Get(), L"Range");
    const std::string origin = header_of(headers.Get(), L"Origin");

    opened_file file;
    if (!open_for_serving(text::utf8_to_utf16(*path), file)) return;
    const std::uint64_t size = file.size;
    const byte_range range = select_range(range_header, size);

    std::string document;
    if (sender) document = text::com_string_to_utf8([&](LPWSTR* out) { return sender->get_Source(out); });
    const bool readable = readable_in(window_, origin, document, opened_pages(), bridge::policy::page_policy());

    ComPtr<IStream> body = make_bounded_stream(std::move(file), range.first, range.count);
    const std::wstring block = text::utf8_to_utf16(response_headers(range, size, readable));
    ComPtr<ICoreWebView2WebResourceResponse> response;
    if (SUCCEEDED(environment_->CreateWebResourceResponse(body.Get(), range.partial ? 206 : 200,
                                                          range.partial ? L"Partial Content" : L"OK",
                                                          block.c_str(), &response)) &&
        response)
      platform::hr_ok(args->put_Response(response.Get()), "put_Response");
  }

  ComPtr<ICoreWebView2Environment> environment_;
  std::string window_;
};

}  // namespace

void register_share_files(const windows::webview_context& context) {
  if (!context.webview) return;
  opened_pages().add_page(current_launch_facts().app_page_url);  // the main page, known before any web view
  ComPtr<ICoreWebView2_2> webview2;
  if (FAILED(context.webview->QueryInterface(IID_PPV_ARGS(&webview2))) || !webview2) return;
  ComPtr<ICoreWebView2Environment> environment;
  if (FAILED(webview2->get_Environment(&environment)) || !environment) return;
  if (FAILED(context.webview->AddWebResourceRequestedFilter(L"file://*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL)))
    return;
  auto handler = webview::detail::make_com<UncHandler>(std::move(environment), context.window_id);
  EventRegistrationToken token{};
  platform::hr_ok(context.webview->add_WebResourceRequested(handler.Get(), &token), "add_WebResourceRequested");
}

void register_feature(wire::handler_table&, windows::hooks& hooks) {
  hooks.on_webview(windows::webview_step::resource_handlers, &register_share_files);
}

}  // namespace vorlix::webviews::share_files
