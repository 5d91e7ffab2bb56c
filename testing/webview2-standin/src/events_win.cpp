// Events raised on request as a page or user would cause them.
#include "args.h"
#include "loop.h"
#include "objects.h"
#include "ops.h"

namespace vorlix::standin {

bool handle_event_request(const std::string&, const json::value&, webview_record&, const reply_fn&) { return false; }

HRESULT environment::CreateWebResourceResponse(IStream*, int, LPCWSTR, LPCWSTR, ICoreWebView2WebResourceResponse** response) {
  if (response) *response = nullptr;
  return E_NOTIMPL;
}

}  // namespace vorlix::standin
