#include "engine/document_scripts.h"

#include <map>
#include <utility>
#include <vector>

#include "webview/detail/backends/com_object.h"

namespace vorlix::engine {

namespace {

struct pending_scripts {
  int outstanding = 0;
  std::vector<std::function<void()>> waiting;
};

// Keyed by the web view, which each outstanding completion keeps alive; an entry goes
// when its last script has completed. UI thread only.
std::map<ICoreWebView2*, pending_scripts>& pending() {
  static std::map<ICoreWebView2*, pending_scripts> p;
  return p;
}

void one_completed(ICoreWebView2* webview) {
  auto found = pending().find(webview);
  if (found == pending().end()) return;
  if (--found->second.outstanding > 0) return;
  std::vector<std::function<void()>> waiting = std::move(found->second.waiting);
  pending().erase(found);
  for (auto& next : waiting) next();
}

class ScriptAddedHandler final
    : public webview::detail::com_object<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> {
 public:
  explicit ScriptAddedHandler(ICoreWebView2* webview) : webview_(webview) {}
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT, LPCWSTR) override {
    if (!webview_) return S_OK;
    Microsoft::WRL::ComPtr<ICoreWebView2> webview;
    webview.Swap(webview_);  // once
    one_completed(webview.Get());
    return S_OK;
  }

 private:
  Microsoft::WRL::ComPtr<ICoreWebView2> webview_;
};

}  // namespace

void add_document_script(ICoreWebView2* webview, const std::wstring& code) {
  if (!webview) return;
  auto handler = webview::detail::make_com<ScriptAddedHandler>(webview);
  ++pending()[webview].outstanding;
  if (FAILED(webview->AddScriptToExecuteOnDocumentCreated(code.c_str(), handler.Get()))) one_completed(webview);
}

void when_document_scripts_added(ICoreWebView2* webview, std::function<void()> next) {
  auto found = pending().find(webview);
  if (found == pending().end()) {
    next();
    return;
  }
  found->second.waiting.push_back(std::move(next));
}

void forget_document_scripts() {
  std::map<ICoreWebView2*, pending_scripts> dropped;
  dropped.swap(pending());
}

}  // namespace vorlix::engine
