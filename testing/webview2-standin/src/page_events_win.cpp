// Page-caused events: new-window requests, external-scheme launches, permission requests
// and renderer failures.
#include "args.h"
#include "deferred_args.h"
#include "loop.h"
#include "new_window_args.h"
#include "objects.h"
#include "process_failure.h"
#include "raised.h"

namespace vorlix::standin {

namespace {

// Serves the window features of a new-window request straight from the JSON object in the request,
// copied so that it outlives the request.
class window_features : public com_object<notimpl_ICoreWebView2WindowFeatures> {
 public:
  explicit window_features(const json::value& f) : f_(f) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2WindowFeatures});
  }
  // One coordinate is enough: features with only left report a position, and the same holds for
  // width or height and the size.
  HRESULT STDMETHODCALLTYPE get_HasPosition(BOOL* v) override { return out_value<BOOL>(f_.has("left") || f_.has("top"), v); }
  HRESULT STDMETHODCALLTYPE get_HasSize(BOOL* v) override { return out_value<BOOL>(f_.has("width") || f_.has("height"), v); }
  HRESULT STDMETHODCALLTYPE get_Left(UINT32* v) override { return out_value(static_cast<UINT32>(f_["left"].integer()), v); }
  HRESULT STDMETHODCALLTYPE get_Top(UINT32* v) override { return out_value(static_cast<UINT32>(f_["top"].integer()), v); }
  HRESULT STDMETHODCALLTYPE get_Height(UINT32* v) override { return out_value(static_cast<UINT32>(f_["height"].integer()), v); }
  HRESULT STDMETHODCALLTYPE get_Width(UINT32* v) override { return out_value(static_cast<UINT32>(f_["width"].integer()), v); }
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayMenuBar(BOOL* v) override { return shown("menuBar", v); }
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayStatus(BOOL* v) override { return shown("status", v); }
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayToolbar(BOOL* v) override { return shown("toolbar", v); }
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayScrollBars(BOOL* v) override { return shown("scrollBars", v); }

 private:
  // A feature that the request does not mention counts as shown, so a test names only the bars it
  // wants hidden.
  HRESULT shown(const char* key, BOOL* v) { return out_value<BOOL>(f_.has(key) ? f_[key].boolean() : true, v); }
  json::value f_;
};

// Records what the runtime would do, and loads the request into the web view the host gave.
class recorded_new_window : public new_window_args {
 public:
  recorded_new_window(std::wstring uri, bool user, std::wstring name, const json::value& features)
      : new_window_args(std::move(uri), user, std::move(name), make<window_features>(features)) {}
  // Reads the state at the moment it is called, so the same event can report completed false while
  // a host holds a deferral and true later.
  json::value snapshot() const {
    json::value v = json::value::make_object();
    v.set("handled", flag_value(handled()));
    // Null stands for no target. Zero can mark that case in target_ because web view ids start at
    // 1.
    v.set("newWindow", target_ ? json::value::from_number(target_) : json::value());
    // Neither handled nor given a web view: the runtime would open a browser window.
    v.set("browserWindow", flag_value(completed() && browser_window_));
    v.set("deferred", flag_value(deferred()));
    v.set("completed", flag_value(completed()));
    return v;
  }

 private:
  // Settles the outcome once the host's decision is final. With handled unset and web view 2
  // given, browserWindow stays false and newWindow is 2; with handled set and no web view,
  // browserWindow is false and newWindow is null; with neither, browserWindow is true.
  void on_complete() override {
    browser_window_ = !handled() && !new_window();
    if (webview_record* r = record_of_view(new_window())) {
      target_ = r->id;
      // A target that was closed in the meantime is still reported by its id, but no navigation is
      // started in it.
      if (r->live_view && !r->closed)
        popup_navigation_started(*r, r->live_view->start_navigation(uri(), COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, user()));
    }
  }

  bool browser_window_ = false;
  int target_ = 0;
};

// Reads all fields before building the closure, which copies them and holds a reference to the
// view, so nothing in it depends on req or on the caller's references when it runs. Answering is
// left to raise_and_answer, so reply must not be called here too.
void raise_new_window(const json::value& req, webview_record&, view& v, const reply_fn& reply) {
  ComPtr<view> keep(&v);
  std::wstring uri = wstr(req["url"]);
  bool user = req.has("user") ? req["user"].boolean() : true;
  std::wstring name = wstr(req["name"]);
  json::value features = req["features"];
  raise_and_answer(req, reply, [=](int id) {
    ComPtr<recorded_new_window> args = make<recorded_new_window>(uri, user, name, features);
    // Registered before the handlers run, with a reference to the arguments, so the outcome can be
    // read by id afterwards, even when a deferral completes long after the raise.
    describe(id, [args] { return args->snapshot(); });
    keep->note("NewWindowRequested");
    keep->NewWindowRequested_.raise(static_cast<ICoreWebView2*>(keep.Get()),
                                    static_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args.Get()));
    args->handlers_done();  // kept alive by the event table
  });
}

// Holds the host's answer to an external link launch. Only Cancel can be changed by the host; the
// other values are fixed when the event is raised.
class external_scheme_args : public deferred_args<notimpl_ICoreWebView2LaunchingExternalUriSchemeEventArgs> {
 public:
  external_scheme_args(std::wstring uri, std::wstring origin, bool user)
      : uri_(std::move(uri)), origin_(std::move(origin)), user_(user) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2LaunchingExternalUriSchemeEventArgs});
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return out_string(uri_, v); }
  HRESULT STDMETHODCALLTYPE get_InitiatingOrigin(LPWSTR* v) override { return out_string(origin_, v); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override { return out_value<BOOL>(user_, v); }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* v) override { return out_value<BOOL>(cancel_, v); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override {
    // Any nonzero BOOL counts as true, so a host that passes -1 or 2 cancels as well.
    cancel_ = v != FALSE;
    return S_OK;
  }
  json::value snapshot() const {
    json::value v = json::value::make_object();
    v.set("cancel", flag_value(cancel_));
    // Not cancelled: the runtime would show its own launch prompt.
    v.set("prompted", flag_value(completed() && !cancel_));
    v.set("deferred", flag_value(deferred()));
    v.set("completed", flag_value(completed()));
    return v;
  }

 private:
  std::wstring uri_, origin_;
  bool user_;
  bool cancel_ = false;
};

void raise_external_scheme(const json::value& req, webview_record& r, view& v, const reply_fn& reply) {
  ComPtr<view> keep(&v);
  std::wstring uri = wstr(req["url"]);
  // Without an explicit origin the web view's current URL is passed, in full and not cut down to
  // scheme and host.
  std::wstring origin = req.has("origin") ? wstr(req["origin"]) : r.url;
  bool user = req.has("user") ? req["user"].boolean() : true;
  raise_and_answer(req, reply, [=](int id) {
    ComPtr<external_scheme_args> args = make<external_scheme_args>(uri, origin, user);
    describe(id, [args] { return args->snapshot(); });
    keep->note("LaunchingExternalUriScheme");
    keep->LaunchingExternalUriScheme_.raise(static_cast<ICoreWebView2*>(keep.Get()),
                                            static_cast<ICoreWebView2LaunchingExternalUriSchemeEventArgs*>(args.Get()));
    // Must follow the raise: until then the handlers have not had their turn to cancel or to take
    // a deferral.
    args->handlers_done();
  });
}

// Holds the host's answer to a permission request. State, Handled and SavesInProfile can be
// written by the host and read back, but the snapshot leaves SavesInProfile out.
class permission_args : public deferred_args<notimpl_ICoreWebView2PermissionRequestedEventArgs3> {
 public:
  permission_args(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind, bool user)
      : uri_(std::move(uri)), kind_(kind), user_(user) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    // Each later version of the interface extends the earlier one, so this single object can
    // answer for all three ids.
    return answer(riid, out,
                  {&IID_ICoreWebView2PermissionRequestedEventArgs, &IID_ICoreWebView2PermissionRequestedEventArgs2,
                   &IID_ICoreWebView2PermissionRequestedEventArgs3});
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return out_string(uri_, v); }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* v) override { return out_value(kind_, v); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override { return out_value<BOOL>(user_, v); }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* v) override { return out_value(state_, v); }
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE v) override {
    state_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override { return out_value<BOOL>(handled_, v); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
    handled_ = v != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_SavesInProfile(BOOL* v) override { return out_value<BOOL>(saves_, v); }
  HRESULT STDMETHODCALLTYPE put_SavesInProfile(BOOL v) override {
    saves_ = v != FALSE;
    return S_OK;
  }
  json::value snapshot() const {
    static const char* names[] = {"default", "allow", "deny"};
    json::value v = json::value::make_object();
    // put_State stores whatever the host passes, so the range is checked before the value indexes
    // the three names: 2 gives deny, 7 gives "?".
    v.set("state", str_value(state_ >= 0 && state_ <= 2 ? names[state_] : "?"));
    v.set("handled", flag_value(handled_));
    v.set("deferred", flag_value(deferred()));
    v.set("completed", flag_value(completed()));
    return v;
  }

 private:
  std::wstring uri_;
  COREWEBVIEW2_PERMISSION_KIND kind_;
  bool user_;
  COREWEBVIEW2_PERMISSION_STATE state_ = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
  bool handled_ = false;
  bool saves_ = true;
};

void raise_permission(const json::value& req, webview_record& r, view& v, const reply_fn& reply) {
  ComPtr<view> keep(&v);
  std::wstring uri = req.has("url") ? wstr(req["url"]) : r.url;
  // The names stand in the order of COREWEBVIEW2_PERMISSION_KIND, because the position becomes the
  // enum value: camera is at index 2, which is the camera kind. Inserting a name anywhere but in
  // enum order would shift the kinds after it. The last argument makes unknown the fallback.
  auto kind = static_cast<COREWEBVIEW2_PERMISSION_KIND>(enum_field(
      req["kind"],
      {"unknown", "microphone", "camera", "geolocation", "notifications", "otherSensors", "clipboardRead",
       "multipleAutomaticDownloads", "fileReadWrite", "autoplay", "localFonts", "midiSysex", "windowManagement"},
      0));
  bool user = req.has("user") ? req["user"].boolean() : true;
  raise_and_answer(req, reply, [=](int id) {
    ComPtr<permission_args> args = make<permission_args>(uri, kind, user);
    describe(id, [args] { return args->snapshot(); });
    keep->note("PermissionRequested");
    keep->PermissionRequested_.raise(static_cast<ICoreWebView2*>(keep.Get()),
                                     static_cast<ICoreWebView2PermissionRequestedEventArgs*>(args.Get()));
    args->handlers_done();
  });
}

// Unlike the other events here, this one has no host decision to record, so the arguments and the
// raise are left to process_failed.
void raise_process_failed(const json::value& req, webview_record&, view& v, const reply_fn& reply) {
  ComPtr<view> keep(&v);
  auto kind = static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(
      enum_field(req["kind"], {"browserExited", "renderExited", "renderUnresponsive"}, 1));
  auto reason = static_cast<COREWEBVIEW2_PROCESS_FAILED_REASON>(req["reason"].integer());
  int code = static_cast<int>(req["exitCode"].integer());
  UINT every = req.has("everyMs") ? static_cast<UINT>(req["everyMs"].integer()) : unresponsive_repeat_ms;
  raise_and_answer(req, reply, [=](int id) {
    // The snapshot is constant: it confirms that the event was raised and never changes
    // afterwards.
    describe(id, [] {
      json::value s = json::value::make_object();
      s.set("raised", flag_value(true));
      return s;
    });
    process_failed(*keep.Get(), kind, reason, code, every);
  });
}

}  // namespace

// Maps the event name in a request to the function that raises it. The pair of nulls marks the
// end, since the array is used without a length, so new entries go before it.
const event_op page_ops[] = {{"newWindow", raise_new_window},
                             {"externalScheme", raise_external_scheme},
                             {"permission", raise_permission},
                             {"processFailed", raise_process_failed},
                             {nullptr, nullptr}};

}  // namespace vorlix::standin
