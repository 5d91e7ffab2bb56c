// The WebView2 event handlers of the navigation policy, registered on every web view.
#include <windows.h>

#include <wrl/client.h>

#include <string>

#include "bridge/policy/policy_book.h"
#include "platform/hresult_check.h"
#include "platform/win_strings.h"
#include "text/text.h"
#include "webview/detail/backends/com_object.h"
#include "webviews/navigation/navigation.h"
#include "webviews/navigation/navigation_shell.h"
#include "windows/window_scripts.h"

namespace vorlix::webviews::navigation {

namespace {

using Microsoft::WRL::ComPtr;
using webview::detail::com_object;

// A null string, which the runtime may leave behind, reads as empty text.
std::string utf8_of(const text::co_task_string& s) { return s ? text::utf16_to_utf8(s.get()) : std::string(); }

std::string source_of(ICoreWebView2* sender) {
  text::co_task_string s;
  if (!sender || FAILED(sender->get_Source(s.put()))) return {};
  return utf8_of(s);
}

// Puts each starting navigation to the policy and cancels it when told to. Like the other three
// handlers here, it identifies its web view to process_policy() by window_ and passes the actions
// that come back to run_actions.
class NavStartHandler final : public com_object<ICoreWebView2NavigationStartingEventHandler> {
 public:
  explicit NavStartHandler(std::string window) : window_(std::move(window)) {}
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) override {
    if (!args) return S_OK;
    text::co_task_string uri;
    if (FAILED(args->get_Uri(uri.put()))) return S_OK;
    std::string url = utf8_of(uri);
    // Stays new_document when the runtime does not offer the Args3 interface or cannot tell the
    // kind, so an older runtime reports reloads and history moves as new documents.
    nav_kind kind = nav_kind::new_document;
    ComPtr<ICoreWebView2NavigationStartingEventArgs3> args3;
    if (SUCCEEDED(args->QueryInterface(IID_PPV_ARGS(&args3)))) {
      COREWEBVIEW2_NAVIGATION_KIND k = COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT;
      if (SUCCEEDED(args3->get_NavigationKind(&k))) {
        kind = k == COREWEBVIEW2_NAVIGATION_KIND_RELOAD            ? nav_kind::reload
               : k == COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD ? nav_kind::back_or_forward
                                                                   : nav_kind::new_document;
      }
    }
    // WebView2 gives the completion event the same id as the start, which lets the policy pair
    // this call with the one NavDoneHandler makes.
    UINT64 id = 0;
    platform::hr_ok(args->get_NavigationId(&id), "get_NavigationId");
    // Declared rules answer at once: an origin with "navigate" goes ahead, any other is refused.
    std::optional<decision> settled;
    // settled stays empty for a window without declared rules, and starting() then gets no
    // ready-made answer. For a declared window it always holds allow or deny, judged on the target
    // URL rather than on the page being left.
    if (bridge::policy::page_policy().declared(window_))
      settled = bridge::policy::page_policy().allows(window_, url, bridge::policy::capability::navigate)
                    ? decision::allow
                    : decision::deny;
    // The tick count is milliseconds since system start, so changes to the wall clock do not move
    // it. NavDoneHandler passes the same clock, which keeps the two times comparable.
    policy::start_result r = process_policy().starting(window_, url, kind, id, GetTickCount64(), settled);
    // This event has no deferral, so the cancel must be set before Invoke returns; a later answer
    // could not stop this navigation any more. It is also set before the actions run.
    if (r.cancel) platform::hr_ok(args->put_Cancel(TRUE), "put_Cancel");
    run_actions(r.out);
    return S_OK;
  }

 private:
  std::string window_;
};

// Tells the policy that a document has begun to load. The event arguments carry no URL, so it is
// read from the web view itself. The policy's actions run before the window's queued scripts.
class ContentLoadingHandler final : public com_object<ICoreWebView2ContentLoadingEventHandler> {
 public:
  explicit ContentLoadingHandler(std::string window) : window_(std::move(window)) {}
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs*) override {
    run_actions(process_policy().content_loading(window_, source_of(sender)));
    windows::run_pending_scripts(window_);  // the page can take the scripts queued for it now
    return S_OK;
  }

 private:
  std::string window_;
};

// Reports the end of a navigation, good or bad, under the id it started with.
class NavDoneHandler final : public com_object<ICoreWebView2NavigationCompletedEventHandler> {
 public:
  explicit NavDoneHandler(std::string window) : window_(std::move(window)) {}
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) override {
    if (!args) return S_OK;
    UINT64 id = 0;
    platform::hr_ok(args->get_NavigationId(&id), "get_NavigationId");
    BOOL success = FALSE;
    platform::hr_ok(args->get_IsSuccess(&success), "get_IsSuccess");
    COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
    std::string source;
    // Just one of the two values is filled in: on success the source URL, with status left at
    // UNKNOWN, and on failure the status, with source left empty. The success flag passed along
    // tells which one counts.
    if (success)
      source = source_of(sender);
    else
      platform::hr_ok(args->get_WebErrorStatus(&status), "get_WebErrorStatus");
    run_actions(process_policy().completed(window_, id, success != FALSE, static_cast<int>(status), source,
                                           GetTickCount64()));
    return S_OK;
  }

 private:
  std::string window_;
};

// Passes on the failure of a browser process without reading which process it was or why, so the
// policy sees only the window and the URL the web view still reports, empty if that cannot be
// read.
class ProcFailHandler final : public com_object<ICoreWebView2ProcessFailedEventHandler> {
 public:
  explicit ProcFailHandler(std::string window) : window_(std::move(window)) {}
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs*) override {
    run_actions(process_policy().process_failed(window_, source_of(sender)));
    return S_OK;
  }

 private:
  std::string window_;
};

// The web view holds the handler from here on; ours goes.
template <class Handler, class Add>
void add(const ComPtr<Handler>& handler, Add add_fn) {
  // The token is dropped on return, so a handler added here cannot be removed singly later; it
  // stays registered as long as the web view keeps it.
  EventRegistrationToken token{};
  add_fn(handler.Get(), &token);
}

}  // namespace

// Each handler takes its own copy of the window id, so it does not depend on the context outliving
// this call. The lambdas hold the raw web view pointer, but add() calls them at once and does not
// keep them.
void register_handlers(const windows::webview_context& c) {
  ICoreWebView2* w = c.webview;
  if (!w) return;
  const std::string& id = c.window_id;
  add(webview::detail::make_com<NavStartHandler>(id), [w](auto* h, auto* t) { w->add_NavigationStarting(h, t); });
  add(webview::detail::make_com<ContentLoadingHandler>(id), [w](auto* h, auto* t) { w->add_ContentLoading(h, t); });
  add(webview::detail::make_com<NavDoneHandler>(id), [w](auto* h, auto* t) { w->add_NavigationCompleted(h, t); });
  add(webview::detail::make_com<ProcFailHandler>(id), [w](auto* h, auto* t) { w->add_ProcessFailed(h, t); });
  // New-window requests (and a popup's title handler), external schemes, the page's
  // script dialogs and downloads are other features' handlers. The runtime raises
  // ScriptDialogOpening only once its own dialogs are off.
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(w->get_Settings(&settings)) && settings)
    platform::hr_ok(settings->put_AreDefaultScriptDialogsEnabled(FALSE), "put_AreDefaultScriptDialogsEnabled");
  // Runs the hooks that features have put on the page_requests step, such as the external scheme
  // handler, with the same context. It comes last, when the navigation handlers are already in
  // place.
  windows::run_webview_step(windows::webview_step::page_requests, c);
}

}  // namespace vorlix::webviews::navigation
