#include "args.h"
#include "loop.h"
#include "navigation_target.h"
#include "objects.h"
#include "popup_setup.h"
#include "real/real_page_win.h"
#include "real/real_print_win.h"
#include "script_completions.h"

namespace vorlix::standin {

namespace {

// The order carries meaning: index i stands for interface version i + 1, and QueryInterface cuts
// the list at version_limit_.
const IID* const webview_chain[] = {
    &IID_ICoreWebView2,    &IID_ICoreWebView2_2,  &IID_ICoreWebView2_3,  &IID_ICoreWebView2_4,  &IID_ICoreWebView2_5,
    &IID_ICoreWebView2_6,  &IID_ICoreWebView2_7,  &IID_ICoreWebView2_8,  &IID_ICoreWebView2_9,  &IID_ICoreWebView2_10,
    &IID_ICoreWebView2_11, &IID_ICoreWebView2_12, &IID_ICoreWebView2_13, &IID_ICoreWebView2_14, &IID_ICoreWebView2_15,
    &IID_ICoreWebView2_16, &IID_ICoreWebView2_17, &IID_ICoreWebView2_18, &IID_ICoreWebView2_19, &IID_ICoreWebView2_20,
    &IID_ICoreWebView2_21, &IID_ICoreWebView2_22, &IID_ICoreWebView2_23, &IID_ICoreWebView2_24, &IID_ICoreWebView2_25,
    &IID_ICoreWebView2_26, &IID_ICoreWebView2_27,
};

const char* kind_name(COREWEBVIEW2_NAVIGATION_KIND k) {
  switch (k) {
    case COREWEBVIEW2_NAVIGATION_KIND_RELOAD: return "reload";
    case COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD: return "backOrForward";
    default: return "new";
  }
}

}  // namespace

view::view(webview_record* r, ComPtr<ICoreWebView2Environment> env)
    : rec_(r), env_(std::move(env)), settings_(make<settings>(r)) {
  // Read once, so a later set_versions affects just the views created after it.
  int v = webview_version();
  version_limit_ = static_cast<std::size_t>(v);
  rec_->live_view = this;
}

view::~view() {
  // A newer view may have taken over the record, and its pointer must stay.
  if (rec_->live_view == this) rec_->live_view = nullptr;
}

HRESULT view::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  bool found = IsEqualIID(riid, IID_IUnknown);
  // With a limit of 3 the first three interfaces are answered and ICoreWebView2_4 gives
  // E_NOINTERFACE. One pointer serves them all because each interface extends the one before.
  for (std::size_t i = 0; i < std::size(webview_chain) && i < version_limit_; ++i)
    if (IsEqualIID(riid, *webview_chain[i])) found = true;
  if (!found) return E_NOINTERFACE;
  *out = static_cast<ICoreWebView2_27*>(this);
  AddRef();
  return S_OK;
}

json::value view::handler_counts() const {
  json::value out = json::value::make_object();
// Expanded once per event in view_events.inc, so an event added there is counted too. Events
// without handlers are left out.
#define VORLIX_STANDIN_EVENT(name, handler) \
  if (name##_.count()) out.set(#name, json::value::from_number(static_cast<double>(name##_.count())));
#include "view_events.inc"
#undef VORLIX_STANDIN_EVENT
  return out;
}

HRESULT view::get_Settings(ICoreWebView2Settings** s) { VORLIX_STANDIN_OWNER_THREAD(); return out_object<ICoreWebView2Settings>(settings_.Get(), s); }

HRESULT view::get_Source(LPWSTR* uri) { VORLIX_STANDIN_OWNER_THREAD(); return out_string(rec_->url, uri); }

HRESULT view::Navigate(LPCWSTR uri) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (is_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  // The runtime refuses what is not an absolute URI, such as "localhost" or a bare path.
  if (!uri || !navigable_uri(uri)) return E_INVALIDARG;
  if (rec_->real) {
    UINT64 id = record_navigation(uri, COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, false);
    rec_->real->navigate(id, utf8(uri));
    return S_OK;
  }
  start_navigation(uri, COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, false);
  return S_OK;
}

HRESULT view::NavigateToString(LPCWSTR html) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (is_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  if (!html) return E_INVALIDARG;
  // Kept in the record in both modes; the navigation itself is logged as about:blank.
  rec_->html = utf8(html);
  if (rec_->real) {
    UINT64 id = record_navigation(L"about:blank", COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, false);
    rec_->real->navigate_to_string(id, rec_->html);
    return S_OK;
  }
  start_navigation(L"about:blank", COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, false);
  return S_OK;
}

HRESULT view::Reload() {
  VORLIX_STANDIN_OWNER_THREAD();
  if (is_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  if (rec_->real) {
    rec_->real->reload(record_navigation(rec_->url, COREWEBVIEW2_NAVIGATION_KIND_RELOAD, false));
    return S_OK;
  }
  start_navigation(rec_->url, COREWEBVIEW2_NAVIGATION_KIND_RELOAD, false);
  return S_OK;
}

HRESULT view::Stop() {
  VORLIX_STANDIN_OWNER_THREAD();
  if (rec_->real) {
    rec_->real->stop();
    return S_OK;
  }
  // The newest navigation still under way, started or only asked for.
  UINT64 id = 0;
  // There is no break, so the last unfinished entry wins: with 4 done and 5 and 6 open, 6 is
  // stopped. inflight_ would miss a navigation whose first step is still queued.
  for (const auto& n : rec_->navigations)
    if (!n.done) id = n.id;
  if (!id) return S_OK;
  ComPtr<view> self(this);
  // Posted with a reference that keeps the view alive. If the navigation ends before this runs,
  // complete returns without a second event.
  loop::post([self, id] { self->complete(id, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED); });
  return S_OK;
}

HRESULT view::get_CanGoBack(BOOL* v) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (rec_->real) return out_value<BOOL>(rec_->real->can_go(-1), v);
  return out_value<BOOL>(rec_->history_at > 0, v);
}

HRESULT view::get_CanGoForward(BOOL* v) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (rec_->real) return out_value<BOOL>(rec_->real->can_go(1), v);
  return out_value<BOOL>(rec_->history_at + 1 < rec_->history.size(), v);
}

HRESULT view::GoBack() {
  VORLIX_STANDIN_OWNER_THREAD();
  if (rec_->real) {
    // The page supplies the URL of the history entry through the callback and gets the new
    // navigation's id back.
    rec_->real->go(-1, [this](const std::string& url) {
      return record_navigation(wide(url), COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD, false);
    });
    return S_OK;
  }
  if (rec_->history_at > 0) {
    // The position itself moves at the commit, so a cancelled step back leaves it alone. Two quick
    // calls at position 2 both aim at 1.
    int target = static_cast<int>(rec_->history_at) - 1;
    start_navigation(rec_->history[target], COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD, false, target);
  }
  return S_OK;
}

HRESULT view::GoForward() {
  VORLIX_STANDIN_OWNER_THREAD();
  if (rec_->real) {
    rec_->real->go(1, [this](const std::string& url) {
      return record_navigation(wide(url), COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD, false);
    });
    return S_OK;
  }
  // Adding on the left avoids the wrap-around that size() - 1 would have on an empty list.
  if (rec_->history_at + 1 < rec_->history.size()) {
    int target = static_cast<int>(rec_->history_at) + 1;
    start_navigation(rec_->history[target], COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD, false, target);
  }
  return S_OK;
}

HRESULT view::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR js, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (is_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  if (!js) return E_INVALIDARG;
  script_record s;
  s.id = "{standin-script-" + std::to_string(++next_script_) + "}";
  s.code = utf8(js);
  rec_->scripts.push_back(s);
  auto held = script_completions::reserve();
  if (rec_->real) {
    ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> h(handler);
    webview_record* rec = rec_;
    rec_->real->add_script(s.id, s.code, [h, rec, held](HRESULT hr, const std::string& id) {
      script_completions::complete(held, [h, rec, hr, id] {
        for (auto& script : rec->scripts)
          if (SUCCEEDED(hr) && script.id == id) script.completed = true;
        if (h) h->Invoke(hr, SUCCEEDED(hr) ? wide(id).c_str() : nullptr);
      });
    });
    return S_OK;
  }
  // Completed when its completion is delivered, handler or not.
  ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> h(handler);
  webview_record* rec = rec_;
  std::string key = s.id;
  loop::post([h, rec, key, held] {
    script_completions::complete(held, [h, rec, key] {
      for (auto& script : rec->scripts)
        if (script.id == key) script.completed = true;
      if (h) h->Invoke(S_OK, wide(key).c_str());
    });
  });
  return S_OK;
}

HRESULT view::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
  VORLIX_STANDIN_OWNER_THREAD();
  std::string key = utf8(id);
  // Marked instead of erased, so the record still shows the script to later readers. An unknown id
  // changes nothing and still returns S_OK.
  for (auto& s : rec_->scripts)
    if (s.id == key) s.removed = true;
  if (rec_->real) rec_->real->remove_script(key);
  return S_OK;
}

HRESULT view::ExecuteScript(LPCWSTR js, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (is_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  if (!js) return E_INVALIDARG;
  rec_->executed.push_back(utf8(js));
  // Parallel to executed: entry i of both lists belongs to the same call, so they must grow
  // together.
  rec_->executed_in.push_back(rec_->document);
  if (rec_->real) {
    // Stays empty when the host passed no handler.
    real::page::script_done_fn done;
    if (handler) {
      ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> h(handler);
      done = [h](HRESULT hr, const std::string& result) { h->Invoke(hr, wide(result).c_str()); };
    }
    rec_->real->execute(utf8(js), std::move(done));
    return S_OK;
  }
  if (handler) {
    // Queued results are meant for callers that read them.
    script_result r;
    if (!rec_->script_results.empty()) {
      r = rec_->script_results.front();
      rec_->script_results.pop_front();
    }
    ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> h(handler);
    std::wstring result = wide(r.json);
    HRESULT hr = r.hr;
    // A failing result reaches the handler with the text null, whatever text was queued with it.
    loop::post([h, hr, result] { h->Invoke(hr, SUCCEEDED(hr) ? result.c_str() : L"null"); });
  }
  return S_OK;
}

HRESULT view::PostWebMessageAsJson(LPCWSTR json) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (is_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  if (rec_->real) {
    // The page parses the text: only JSON may reach it.
    bool parsed = false;
    std::string text = utf8(json);
    // Fully qualified because the parameter json hides the type of that name. Text that does not
    // parse is refused before it is logged.
    vorlix::standin::json::parse(text, &parsed);
    if (!json || !parsed) return E_INVALIDARG;
    rec_->posted.push_back(text);
    rec_->real->post_message(false, text);
    return S_OK;
  }
  rec_->posted.push_back(utf8(json));
  return S_OK;
}

HRESULT view::PostWebMessageAsString(LPCWSTR text) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (is_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  // Logged as quoted JSON so all entries of posted have one format; the page gets the raw text,
  // with true marking it as a string.
  rec_->posted.push_back(json::quote(utf8(text)));
  if (rec_->real) rec_->real->post_message(true, utf8(text));
  return S_OK;
}

HRESULT view::get_BrowserProcessId(UINT32* v) { VORLIX_STANDIN_OWNER_THREAD(); return out_value(static_cast<UINT32>(GetCurrentProcessId()), v); }

HRESULT view::get_DocumentTitle(LPWSTR* title) { VORLIX_STANDIN_OWNER_THREAD(); return out_string(rec_->title, title); }

HRESULT view::OpenDevToolsWindow() {
  VORLIX_STANDIN_OWNER_THREAD();
  // Just counted; no window opens.
  ++rec_->devtools;
  return S_OK;
}

HRESULT view::get_ContainsFullScreenElement(BOOL* v) { VORLIX_STANDIN_OWNER_THREAD(); return out_value<BOOL>(FALSE, v); }

HRESULT view::AddWebResourceRequestedFilter(const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (!uri) return E_INVALIDARG;
  // Duplicates are kept, so a filter added twice has to be removed twice.
  rec_->filters.emplace_back(utf8(uri), static_cast<int>(context));
  return S_OK;
}

HRESULT view::RemoveWebResourceRequestedFilter(const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  VORLIX_STANDIN_OWNER_THREAD();
  std::string key = utf8(uri);
  for (auto it = rec_->filters.begin(); it != rec_->filters.end(); ++it)
    if (it->first == key && it->second == static_cast<int>(context)) {
      // Erasing invalidates the iterator, so the loop must be left at once. The text is compared
      // literally, wildcards included.
      rec_->filters.erase(it);
      return S_OK;
    }
  return E_INVALIDARG;
}

HRESULT view::get_Environment(ICoreWebView2Environment** env) { VORLIX_STANDIN_OWNER_THREAD(); return out_object(env_.Get(), env); }

HRESULT view::get_CookieManager(ICoreWebView2CookieManager** m) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (rec_->real) return out_object(rec_->real->cookie_manager(), m);
  return out_object(cookie_manager(), m);
}

HRESULT view::PrintToPdf(LPCWSTR path, ICoreWebView2PrintSettings* print_settings,
                         ICoreWebView2PrintToPdfCompletedHandler* handler) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (is_closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  if (!path || !*path) return E_INVALIDARG;
  // Logged before anything is written, so a failed print is listed as well.
  rec_->pdfs.push_back(utf8(path));
  if (rec_->real) {
    ComPtr<ICoreWebView2PrintToPdfCompletedHandler> h(handler);
    rec_->real->print_to_pdf(path, real::print_options(print_settings), [h](bool written) {
      if (h) h->Invoke(S_OK, written);
    });
    return S_OK;
  }
  // A small but well-formed PDF stands for the page.
  std::string pdf = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>endobj\n"
                    "trailer<</Root 1 0 R>>\n%%EOF\n";
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD n = 0;
  // If the file cannot be opened or written, the handler still gets S_OK, with FALSE as its
  // result.
  BOOL ok = f != INVALID_HANDLE_VALUE && WriteFile(f, pdf.data(), static_cast<DWORD>(pdf.size()), &n, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
  if (handler) {
    ComPtr<ICoreWebView2PrintToPdfCompletedHandler> h(handler);
    loop::post([h, ok] { h->Invoke(S_OK, ok); });
  }
  return S_OK;
}

// The pointer goes into a vector and is invalid once another navigation is recorded; look it up
// again after raising events.
navigation_record* view::nav(UINT64 id) {
  for (auto& n : rec_->navigations)
    if (n.id == id) return &n;
  return nullptr;
}

// Shared by both modes: it logs the request and hands out the next id, but starts nothing.
UINT64 view::record_navigation(const std::wstring& url, COREWEBVIEW2_NAVIGATION_KIND kind, bool user) {
  UINT64 id = ++next_nav_;
  navigation_record n;
  n.id = id;
  n.url = utf8(url);
  n.kind = kind_name(kind);
  n.user = user;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  n.started_qpc = now.QuadPart;
  rec_->navigations.push_back(n);
  return id;
}

UINT64 view::start_navigation(const std::wstring& url, COREWEBVIEW2_NAVIGATION_KIND kind, bool user, int history_target) {
  UINT64 id = record_navigation(url, kind, user);
  if (rec_->real) {
    // A request's navigation: the page goes there as if it had been asked to.
    if (kind == COREWEBVIEW2_NAVIGATION_KIND_RELOAD) rec_->real->reload(id);
    else rec_->real->navigate(id, utf8(url));
    return id;
  }
  navigation_outcome outcome = next_navigation_outcome(*rec_);
  // A file that is not there gets the runtime's error page; the status it reports for
  // that is not documented, so it is "unknown".
  if (outcome.what == navigation_outcome::kind::ok && missing_file(url)) {
    outcome.what = navigation_outcome::kind::error_page;
    outcome.status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  }
  if (outcome.what == navigation_outcome::kind::drop) {
    rec_->navigations.back().dropped = true;
    rec_->navigations.back().done = true;
    return id;
  }
  if (history_target >= 0) history_targets_[id] = history_target;
  ComPtr<view> self(this);
  loop::post([self, id, user, kind, outcome] { self->step_start(id, user, kind, outcome); });
  return id;
}

void view::complete(UINT64 id, bool success, COREWEBVIEW2_WEB_ERROR_STATUS status) {
  if (navigation_record* n = nav(id)) {
    // Gives a recorded navigation at most one NavigationCompleted. done is set before the event,
    // so a nested call from a handler ends here.
    if (n->done) return;
    n->done = true;
    n->cancelled = status == COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED && !success;
    n->status = static_cast<int>(status);
  }
  // Cleared before the event, so a handler can start the next navigation freely. A late completion
  // of 7 must not clear a running 8, hence the comparison.
  if (inflight_ == id) inflight_ = 0;
  ComPtr<nav_completed_args> args = make<nav_completed_args>(id, success, status);
  note("NavigationCompleted");
  NavigationCompleted_.raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2NavigationCompletedEventArgs*>(args.Get()));
}

void view::step_start(UINT64 id, bool user, COREWEBVIEW2_NAVIGATION_KIND kind, navigation_outcome outcome) {
  navigation_record* n = nav(id);
  if (!n || n->done || is_closed()) return;
  // A newer navigation ends the one still running, but the runtime reports that only
  // after asking about the newer one: Starting(new), then Completed(old) with FALSE.
  UINT64 replaced = inflight_ && inflight_ != id ? inflight_ : 0;
  inflight_ = id;
  ComPtr<nav_starting_args> args = make<nav_starting_args>(wide(n->url), id, user, kind);
  note("NavigationStarting");
  NavigationStarting_.raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2NavigationStartingEventArgs*>(args.Get()));
  if (replaced && !is_closed()) complete(replaced, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
  if (inflight_ != id || is_closed()) return;  // a handler started another navigation meanwhile
  if (args->cancelled()) {
    if (outcome.what == navigation_outcome::kind::silent_cancel) {
      inflight_ = 0;
      return;
    }
    if (outcome.what == navigation_outcome::kind::late_cancel) {
      inflight_ = 0;
      ComPtr<view> self(this);
      loop::post_after(outcome.ms, [self, id] {
        if (!self->is_closed()) self->complete(id, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
      });
      return;
    }
    complete(id, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
    return;
  }
  if (outcome.what == navigation_outcome::kind::fail) {
    ComPtr<view> self(this);
    auto status = static_cast<COREWEBVIEW2_WEB_ERROR_STATUS>(outcome.status);
    loop::post([self, id, status] {
      if (self->inflight_ == id && !self->is_closed()) self->complete(id, false, status);
    });
    return;
  }
  ComPtr<view> self(this);
  if (outcome.what == navigation_outcome::kind::error_page) {
    auto status = static_cast<COREWEBVIEW2_WEB_ERROR_STATUS>(outcome.status);
    loop::post([self, id, kind, status] { self->step_commit(id, kind, true, status); });
    return;
  }
  loop::post([self, id, kind] { self->step_commit(id, kind); });
}

void view::step_commit(UINT64 id, COREWEBVIEW2_NAVIGATION_KIND kind, bool error_page,
                       COREWEBVIEW2_WEB_ERROR_STATUS status) {
  if (inflight_ != id || is_closed()) return;
  navigation_record* n = nav(id);
  std::wstring url = wide(n->url);
  bool changed = url != rec_->url;
  rec_->url = url;
  rec_->document = id;
  auto target = history_targets_.find(id);
  if (target != history_targets_.end()) {
    rec_->history_at = static_cast<std::size_t>(target->second);
    history_targets_.erase(target);
  } else if (kind == COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT) {
    if (!rec_->history.empty()) rec_->history.resize(rec_->history_at + 1);
    rec_->history.push_back(url);
    rec_->history_at = rec_->history.size() - 1;
  }
  if (changed || kind == COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT) {
    ComPtr<source_changed_args> sargs = make<source_changed_args>(true);
    note("SourceChanged");
    SourceChanged_.raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2SourceChangedEventArgs*>(sargs.Get()));
    if (inflight_ != id) return;
  }
  if ((n = nav(id))) n->error_page = error_page;
  ComPtr<content_loading_args> cargs = make<content_loading_args>(id, error_page);
  note("ContentLoading");
  ContentLoading_.raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2ContentLoadingEventArgs*>(cargs.Get()));
  if (inflight_ != id) return;
  if ((n = nav(id))) {
    for (const auto& s : rec_->scripts)
      if (script_runs_in(*rec_, id, s)) n->scripts.push_back(s.id);
  }
  note("HistoryChanged");
  HistoryChanged_.raise(static_cast<ICoreWebView2*>(this), static_cast<IUnknown*>(nullptr));
  set_title(url);
  repaint(*rec_);
  ComPtr<view> self(this);
  loop::post([self, id, error_page, status] { self->step_finish(id, error_page, status); });
}

void view::step_finish(UINT64 id, bool error_page, COREWEBVIEW2_WEB_ERROR_STATUS status) {
  if (inflight_ != id || is_closed()) return;
  if (error_page) complete(id, false, status);
  else complete(id, true, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
}

void view::set_title(const std::wstring& title) {
  if (title == rec_->title) return;
  // Stored before the event, so a handler that asks for the title gets the new one; an unchanged
  // title raises nothing.
  rec_->title = title;
  repaint(*rec_);
  note("DocumentTitleChanged");
  DocumentTitleChanged_.raise(static_cast<ICoreWebView2*>(this), static_cast<IUnknown*>(nullptr));
}

void view::closed() {
  rec_->closed = true;
  inflight_ = 0;
#define VORLIX_STANDIN_EVENT(name, handler) name##_.clear();
#include "view_events.inc"
#undef VORLIX_STANDIN_EVENT
}

HRESULT view::refuse_call(const char* method) { return refused_after_close(*rec_, method); }

HRESULT refused_after_close(webview_record& r, const char* method) {
  if (!r.closed) return S_OK;
  // Still answered: letting go of handlers and scripts, and Close again.
  const std::string name = method;
  if (name == "Close" || name.rfind("remove_", 0) == 0 || name.rfind("Remove", 0) == 0) return S_OK;
  r.after_close.push_back(name);
  std::string text = "standin: " + name + " called on closed web view " + std::to_string(r.id) + "\n";
  DWORD ignored = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &ignored, nullptr);
  OutputDebugStringA(text.c_str());
  return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
}

}  // namespace vorlix::standin
