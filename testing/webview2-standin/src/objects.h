// The stand-in's environment, controller, web view and settings objects.
#pragma once

#include <map>
#include <memory>

#include "com_base.h"
#include "state.h"

namespace vorlix::standin {

// After Close, the web view and its controller refuse most calls (all but Close, the
// remove_ and Remove… methods); a call still made is recorded (state "afterClose") and
// reported on standard error: the launcher must not make it. S_OK while r is open.
HRESULT refused_after_close(webview_record& r, const char* method);
// A declaration is enough for the shared_ptr below, which accepts an incomplete type; the full
// class is needed only where a claim is created or used.
class data_folder_claim;

// Has no constructor of its own, so whoever creates one fills in the public fields afterwards.
// Being reference counted, it can outlive the host's own pointer: each view holds a reference to
// its environment.
class environment : public com_object<notimpl_ICoreWebView2Environment14> {
 public:
  std::string user_data_folder;  // one browser context each, in real-browser mode
  std::string options_text;      // the options it was created with, as the state shows them
  std::shared_ptr<data_folder_claim> folder_claim;  // taken with the first web view

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  // The return value only tells whether the request was accepted; the controller, or the error
  // that prevented it, reaches the host through the handler.
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* h,
                                                           EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken t) override;

 private:
  // The token that add_ hands out is the only key by which remove_ finds the handler again, so the
  // host has to keep it.
  event_source<ICoreWebView2NewBrowserVersionAvailableEventHandler> new_version_;
};

// Holds no setting itself: its one field is the record pointer, and the on/off properties all pass
// through the private get and put, keyed by property name.
class settings : public com_object<notimpl_ICoreWebView2Settings9> {
 public:
  explicit settings(webview_record* r);
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
// VORLIX_STANDIN_BOOL(IsScriptEnabled) becomes get_IsScriptEnabled, which calls
// get("IsScriptEnabled", v), and put_IsScriptEnabled likewise. The name is therefore both method
// name and key. A misspelt one does not compile, because override finds no such method in the
// interface.
#define VORLIX_STANDIN_BOOL(name)                                  \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* v) override { return get(#name, v); } \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL v) override { return put(#name, v); }
  VORLIX_STANDIN_BOOL(IsScriptEnabled)
  VORLIX_STANDIN_BOOL(IsWebMessageEnabled)
  VORLIX_STANDIN_BOOL(AreDefaultScriptDialogsEnabled)
  VORLIX_STANDIN_BOOL(IsStatusBarEnabled)
  VORLIX_STANDIN_BOOL(AreDevToolsEnabled)
  VORLIX_STANDIN_BOOL(AreDefaultContextMenusEnabled)
  VORLIX_STANDIN_BOOL(AreHostObjectsAllowed)
  VORLIX_STANDIN_BOOL(IsZoomControlEnabled)
  VORLIX_STANDIN_BOOL(IsBuiltInErrorPageEnabled)
  VORLIX_STANDIN_BOOL(AreBrowserAcceleratorKeysEnabled)
  VORLIX_STANDIN_BOOL(IsPasswordAutosaveEnabled)
  VORLIX_STANDIN_BOOL(IsGeneralAutofillEnabled)
  VORLIX_STANDIN_BOOL(IsPinchZoomEnabled)
  VORLIX_STANDIN_BOOL(IsSwipeNavigationEnabled)
  VORLIX_STANDIN_BOOL(IsReputationCheckingRequired)
  VORLIX_STANDIN_BOOL(IsNonClientRegionSupportEnabled)
#undef VORLIX_STANDIN_BOOL
  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* v) override;
  // Text, so it is declared by hand and cannot go through the BOOL get and put.
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR v) override;

 private:
  HRESULT get(const char* name, BOOL* v);
  HRESULT put(const char* name, BOOL v);
  // Not owned. The host may hold a reference to this object after it has let go of the view, so
  // the record has to outlive both.
  webview_record* rec_;
};

// One web view. Events are raised from posted steps, never inside the call.
class view : public com_object<notimpl_ICoreWebView2_27> {
 public:
  view(webview_record* r, ComPtr<ICoreWebView2Environment> env);
  ~view() override;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  // The view and the controller override this; environment and settings do not, and keep what
  // com_object answers.
  HRESULT refuse_call(const char* method) override;

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** s) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* v) override;
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* v) override;
  HRESULT STDMETHODCALLTYPE GoBack() override;
  HRESULT STDMETHODCALLTYPE GoForward() override;
  // The handler receives the id of the added script, which is what
  // RemoveScriptToExecuteOnDocumentCreated takes; a host that passes no handler never learns it.
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR js, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR js, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* v) override;
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override;
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override;
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* v) override;
  // A filter has no token: it is removed by naming the same uri and context it was added with.
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(const LPCWSTR uri,
                                                          const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(const LPCWSTR uri,
                                                             const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** env) override;
  HRESULT STDMETHODCALLTYPE get_CookieManager(ICoreWebView2CookieManager** m) override;
  HRESULT STDMETHODCALLTYPE PrintToPdf(LPCWSTR path, ICoreWebView2PrintSettings* settings,
                                       ICoreWebView2PrintToPdfCompletedHandler* handler) override;

// Each entry of view_events.inc makes an add_ and a remove_ method and a public event source; an
// entry named Foo would give add_Foo, remove_Foo and Foo_. The methods may use Foo_ before its
// declaration, since member bodies are compiled once the class is complete. The macro has to be
// defined before the include, and is undefined after it so that controller can define its own.
#define VORLIX_STANDIN_EVENT(name, handler)                                                  \
  HRESULT STDMETHODCALLTYPE add_##name(handler* h, EventRegistrationToken* t) override {     \
    VORLIX_STANDIN_OWNER_THREAD();                                                           \
    return name##_.add(h, t);                                                                \
  }                                                                                          \
  HRESULT STDMETHODCALLTYPE remove_##name(EventRegistrationToken t) override {              \
    VORLIX_STANDIN_OWNER_THREAD();                                                           \
    return name##_.remove(t);                                                                \
  }                                                                                          \
  event_source<handler> name##_;
#include "view_events.inc"
#undef VORLIX_STANDIN_EVENT

  // Handler counts by event name, for the state record.
  json::value handler_counts() const;

  // Control-side actions.
  UINT64 start_navigation(const std::wstring& url, COREWEBVIEW2_NAVIGATION_KIND kind, bool user, int history_target = -1);
  // The record of a navigation, without running it (the real page runs its own).
  UINT64 record_navigation(const std::wstring& url, COREWEBVIEW2_NAVIGATION_KIND kind, bool user);
  // Ends a navigation with NavigationCompleted (once).
  void complete(UINT64 id, bool success, COREWEBVIEW2_WEB_ERROR_STATUS status);
  void set_title(const std::wstring& title);
  // Close: no more events; the handlers are let go of.
  void closed();
  // Read from the record at each call instead of copied, so whoever shares the record sees the
  // same answer at once.
  bool is_closed() const { return rec_->closed; }
  std::size_t version() const { return version_limit_; }
  webview_record* record() { return rec_; }
  // Appends without looking for duplicates: an event noted twice gives two entries, in the order
  // of the calls.
  void note(const char* event) { rec_->events.emplace_back(event); }

 private:
  // The steps are handed a navigation's id, not a pointer to its record. A step that runs from a
  // later turn of the message loop can look the record up by id through nav, where a pointer kept
  // since the start might have gone stale.
  void step_start(UINT64 id, bool user, COREWEBVIEW2_NAVIGATION_KIND kind, navigation_outcome outcome);
  // The defaults describe an ordinary page, so only a commit of an error page has to pass the last
  // two arguments. step_finish has no defaults: its caller states both.
  void step_commit(UINT64 id, COREWEBVIEW2_NAVIGATION_KIND kind, bool error_page = false,
                   COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
  void step_finish(UINT64 id, bool error_page, COREWEBVIEW2_WEB_ERROR_STATUS status);
  navigation_record* nav(UINT64 id);

  webview_record* rec_;
  // Keeps the environment alive as long as the view, even if the host has released its own
  // pointer.
  ComPtr<ICoreWebView2Environment> env_;
  ComPtr<settings> settings_;
  std::size_t version_limit_;
  UINT64 next_nav_ = 0;
  UINT64 inflight_ = 0;
  int next_script_ = 0;
  std::map<UINT64, int> history_targets_;
};

// The host's handle on one web view: size, visibility, focus and closing are here, page work is in
// view. Both work on a webview_record, and the controller holds a reference to its view, so
// releasing the host's view pointer alone does not end the view.
class controller : public com_object<notimpl_ICoreWebView2Controller4> {
 public:
  controller(webview_record* r, ComPtr<view> v);
  // The override compiles only because the base destructor is virtual, which lets a delete through
  // the base class run this one.
  ~controller() override;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  HRESULT refuse_call(const char* method) override;
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* v) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL v) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* b) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT b) override;
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* z) override;
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double z) override;
  // Takes both values in one call, so the host need not pass through a state with new bounds and
  // the old zoom.
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT b, double z) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* w) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND w) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** v) override;
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* c) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR c) override;
  HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* s) override;
  HRESULT STDMETHODCALLTYPE put_RasterizationScale(double s) override;
  HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* v) override;
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL v) override;

// Same shape as the macro in view, defined again because that one was undefined; here the entries
// are listed in place.
#define VORLIX_STANDIN_EVENT(name, handler)                                                  \
  HRESULT STDMETHODCALLTYPE add_##name(handler* h, EventRegistrationToken* t) override {     \
    VORLIX_STANDIN_OWNER_THREAD();                                                           \
    return name##_.add(h, t);                                                                \
  }                                                                                          \
  HRESULT STDMETHODCALLTYPE remove_##name(EventRegistrationToken t) override {              \
    VORLIX_STANDIN_OWNER_THREAD();                                                           \
    return name##_.remove(t);                                                                \
  }                                                                                          \
  event_source<handler> name##_;
  // For example, this line gives add_AcceleratorKeyPressed, remove_AcceleratorKeyPressed and the
  // source AcceleratorKeyPressed_. GotFocus and LostFocus share one handler type but have separate
  // sources, so a handler wanted for both is added twice and gets a token from each.
  VORLIX_STANDIN_EVENT(AcceleratorKeyPressed, ICoreWebView2AcceleratorKeyPressedEventHandler)
  VORLIX_STANDIN_EVENT(MoveFocusRequested, ICoreWebView2MoveFocusRequestedEventHandler)
  VORLIX_STANDIN_EVENT(GotFocus, ICoreWebView2FocusChangedEventHandler)
  VORLIX_STANDIN_EVENT(LostFocus, ICoreWebView2FocusChangedEventHandler)
  VORLIX_STANDIN_EVENT(ZoomFactorChanged, ICoreWebView2ZoomFactorChangedEventHandler)
#undef VORLIX_STANDIN_EVENT

  view* web() { return view_.Get(); }
  // Borrowed, like web() above: neither adds a reference, so a caller that keeps the view pointer
  // past the controller's life must take its own.
  webview_record* record() { return rec_; }

 private:
  void close_now();

  webview_record* rec_;
  ComPtr<view> view_;
  std::size_t version_limit_;
  // Starts as TRUE, the runtime's default, so a host that never sets it reads the value it would
  // get there.
  BOOL external_drop_ = TRUE;
};

// The cookie manager every web view of the process shares.
ICoreWebView2CookieManager* cookie_manager();
// At unload: the process's reference to it goes.
void drop_cookie_manager();

// Records the creation and answers it later on the calling thread.
HRESULT create_environment(const char* entry, PCWSTR browser_folder, PCWSTR user_data_folder,
                           ICoreWebView2EnvironmentOptions* options,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler, json::value internal);

}  // namespace vorlix::standin
