#include "real_page_win.h"

#include <vector>

#include "args.h"
#include "browser_url.h"
#include "cdp/base64.h"
#include "frame_painter_win.h"
#include "loop.h"
#include "objects.h"
#include "page_script.h"
#include "popup_setup.h"

namespace vorlix::standin::real {

namespace {

// The binding behind chrome.webview.postMessage; the page's own script takes it off the
// global object before any page script runs.
constexpr const char* binding_name = "__vorlixStandinPost";

json object() { return json::make_object(); }
json text(const std::string& s) { return json::from_string(s); }
json flag(bool b) { return json::from_bool(b); }
json number(double d) { return json::from_number(d); }

// Events of a page session the UI thread handles; everything else stays on the reader.
const char* const page_events[] = {
    "Fetch.requestPaused",           "Page.frameStartedNavigating",      "Page.frameNavigated",
    "Page.navigatedWithinDocument",  "Page.loadEventFired",              "Network.loadingFailed",
    "Runtime.executionContextCreated", "Runtime.executionContextDestroyed", "Runtime.executionContextsCleared",
    "Runtime.bindingCalled",
};

// A hook for events whose method name begins with prefix; the whole name is a valid prefix too.
struct feature {
  std::string prefix;
  page::feature_fn fn;
};
// Made on first use and not freed, so hooks can be added during static initialisation and still
// exist while the process ends. There is no lock, and wanted() reads the list on the reader
// thread, so hooks have to be added before the first page attaches.
std::vector<feature>& features() {
  static auto* f = new std::vector<feature>();
  return *f;
}

// Runs on the reader thread for the events its early branches did not take. The built-in names
// have to match in full, a hook by its prefix: "Page.javascriptDialog" would let both the opening
// and the closed event through.
bool wanted(const std::string& method) {
  for (const char* m : page_events)
    if (method == m) return true;
  for (const auto& f : features())
    if (method.rfind(f.prefix, 0) == 0) return true;
  return false;
}

// Document requests the browser lets us hold: the rest (data:, about:) never pause.
bool pausable(const std::string& url) {
  // rfind with position 0 is a starts-with test. These schemes have to agree with the patterns
  // attach() gives to Fetch.enable: a scheme listed here but not held there would get its starting
  // event at commit, too late to cancel.
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("file://", 0) == 0;
}

// An unknown or empty type counts as a new document, so a navigation type added by the browser
// does not fail here.
COREWEBVIEW2_NAVIGATION_KIND kind_of(const std::string& navigation_type) {
  if (navigation_type == "reload" || navigation_type == "reloadBypassingCache") return COREWEBVIEW2_NAVIGATION_KIND_RELOAD;
  if (navigation_type == "historyDifferentDocument" || navigation_type == "restore" || navigation_type == "restoreWithPost")
    return COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD;
  return COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT;
}

}  // namespace

double window_scale(HWND w) {
  using dpi_fn = UINT(WINAPI*)(HWND);
  // Looked up at run time, once, because older Windows versions lack this export and a direct
  // import would keep the program from loading there.
  static auto dpi_for_window = reinterpret_cast<dpi_fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  // A missing function or a null window counts as 96 dpi, and a result of 0 as scale 1, so callers
  // can divide by the scale. 144 dpi gives 1.5.
  UINT dpi = dpi_for_window && w ? dpi_for_window(w) : 96;
  return dpi ? dpi / 96.0 : 1.0;
}

void page::add_feature(const char* method_prefix, feature_fn fn) { features().push_back({method_prefix, std::move(fn)}); }

// Has to run on the UI thread: loop::current() is taken here, and post() sends its tasks to that
// loop for the life of the page.
page::page(webview_record& r, vorlix::cdp::connection* c) : rec_(r), conn_(c), ui_(loop::current()) {}

page::~page() { close(); }

std::shared_ptr<page> page::open(webview_record& r, const std::string& user_data_folder, std::string* error) {
  vorlix::cdp::connection* c = browser(error);
  if (!c) return nullptr;
  std::string context = context_for(user_data_folder, error);
  if (context.empty()) return nullptr;
  json params = object();
  params.set("url", text("about:blank"));
  params.set("browserContextId", text(context));
  // A window each: of the tabs of one window only the front one renders.
  params.set("newWindow", flag(true));
  json result;
  if (!c->call("Target.createTarget", params, "", &result)) {
    if (error) *error = "Target.createTarget: " + result["message"].str();
    return nullptr;
  }
  std::shared_ptr<page> p(new page(r, c));
  p->context_ = context;
  if (!p->attach(result["targetId"].str(), "", error)) {
    json close = object();
    close.set("targetId", result["targetId"]);
    c->send("Target.closeTarget", close);
    return nullptr;
  }
  return p;
}

std::shared_ptr<page> page::adopt(webview_record& r, const std::string& target_id, const std::string& session,
                                  std::string* error) {
  vorlix::cdp::connection* c = browser(error);
  if (!c) return nullptr;
  std::shared_ptr<page> p(new page(r, c));
  if (!p->attach(target_id, session, error)) return nullptr;
  return p;
}

void page::expect_navigation(UINT64 id) {
  nav n;
  n.id = id;
  asked_.push_back(n);
}

std::vector<std::pair<const char*, json>> setup_commands() {
  json binding = object();
  binding.set("name", text(binding_name));
  json script = object();
  script.set("source", text(webview_script(binding_name)));
  return {{"Page.enable", object()},          {"Runtime.enable", object()},
          {"Network.enable", object()},       {"Fetch.enable", document_requests()},
          {"Runtime.addBinding", binding},    {"Page.addScriptToEvaluateOnNewDocument", script}};
}

void page::load_fresh(UINT64 id, const std::string& url) {
  quiet_blank_ = true;
  json blank = object();
  blank.set("url", text("about:blank"));
  std::weak_ptr<page> weak = weak_from_this();
  command("Page.navigate", blank, [weak, id, url](bool, const json&) {
    if (std::shared_ptr<page> self = weak.lock()) self->navigate(id, url);
  });
}

bool page::attach(const std::string& target_id, const std::string& session, std::string* error) {
  const bool set_up = !session.empty();
  target_ = target_id;
  session_ = session;
  if (session_.empty()) {
    json params = object();
    params.set("targetId", text(target_id));
    params.set("flatten", flag(true));
    json result;
    if (!conn_->call("Target.attachToTarget", params, "", &result)) {
      if (error) *error = "Target.attachToTarget: " + result["message"].str();
      return false;
    }
    session_ = result["sessionId"].str();
  }
  painter_ = std::make_unique<frame_painter>();
  painter_->set_window(rec_.page);
  std::weak_ptr<page> weak = weak_from_this();
  conn_->listen(session_, [weak](const std::string& method, const json& p) {
    if (std::shared_ptr<page> self = weak.lock()) self->on_session_event(method, p);
  });
  watch_target(target_, [weak](const std::string& method, const json& p) {
    if (std::shared_ptr<page> self = weak.lock())
      self->post([method, p](page& pg) { pg.on_target_event(method, p); });
  });

  // In this order (setup_commands), each one answered before the next and before the web
  // view is handed out: a navigation that starts while they are still on their way (the
  // new document gets a renderer of its own) can miss the binding or the document-start script.
  // A held popup's session was set up before it ran: its renderer takes no command while
  // its first document request is held.
  if (!set_up) {
    for (auto& [method, params] : setup_commands()) {
      json answer;
      if (conn_->call(method, params, session_, &answer)) continue;
      if (error) *error = std::string(method) + ": " + answer["message"].str();
      conn_->unlisten(session_);
      unwatch_target(target_);
      return false;
    }
  }
  json focus = object();
  focus.set("enabled", flag(true));
  command("Emulation.setFocusEmulationEnabled", focus);
  start_screencast();
  for (const auto& f : features())
    if (f.prefix == "attached") f.fn(*this, "attached", object());
  return true;
}

void page::on_session_event(const std::string& method, const json& p) {
  if (closed_) return;
  if (method == "Page.screencastFrame") {
    // Acknowledged at once, so the browser keeps sending; decoding happens elsewhere.
    json ack = object();
    ack.set("sessionId", p["sessionId"]);
    conn_->send("Page.screencastFrameAck", ack, session_);
    painter_->push(p["data"].str());
    return;
  }
  if (method == "Fetch.requestPaused") {
    if (p["frameId"].str() != target_ || p["resourceType"].str() != "Document") {
      json go = object();
      go.set("requestId", p["requestId"]);
      conn_->send("Fetch.continueRequest", go, session_);
      return;
    }
    ++held_;  // from now until the host decides, evaluations wait
  }
  if (method == "Page.javascriptDialogOpening") ++held_;  // the page waits for the answer
  if (!wanted(method)) return;
  post([method, p](page& pg) { pg.on_event(method, p); });
}

void page::replay(const std::vector<std::pair<std::string, json>>& events) {
  for (const auto& [method, params] : events) on_session_event(method, params);
}

json document_requests() {
  json patterns = json::make_array();
  for (const char* scheme : {"http://*", "https://*", "file://*"}) {
    json pattern = object();
    pattern.set("urlPattern", text(scheme));
    pattern.set("resourceType", text("Document"));
    pattern.set("requestStage", text("Request"));
    patterns.push(pattern);
  }
  json fetch = object();
  fetch.set("patterns", patterns);
  return fetch;
}

// Null once the web view is gone, so it is looked up anew at each use. The pointer owns nothing:
// code that raises events holds a ComPtr meanwhile, since a handler may drop the last reference.
view* page::web() const { return rec_.live_view; }

// May be called from any thread. Whether the page is still open is tested when the task runs, not
// when it is posted, so work queued before close() is dropped.
void page::post(std::function<void(page&)> f) {
  std::weak_ptr<page> weak = weak_from_this();
  loop::task t = [weak, f = std::move(f)] {
    if (std::shared_ptr<page> self = weak.lock())
      if (!self->closed_) f(*self);
  };
  // From the reader: sent with whatever else came in the same read.
  if (conn_->in_reader()) loop::hold_for(ui_, std::move(t));
  else loop::post_to(ui_, std::move(t));
}

// Without done the answer is not looked at. With it, the answer goes from the reader thread
// through post(), so done does not run if the page closes first; nothing may depend on it being
// called.
void page::command(const char* method, json params, std::function<void(bool, const json&)> done) {
  if (closed_) return;
  vorlix::cdp::connection::result_fn on_result;
  if (done) {
    std::weak_ptr<page> weak = weak_from_this();
    on_result = [weak, done](bool ok, const json& answer) {
      if (std::shared_ptr<page> self = weak.lock()) self->post([done, ok, answer](page&) { done(ok, answer); });
    };
  }
  conn_->send(method, std::move(params), session_, std::move(on_result));
}

// The value comes back as JSON rather than as a handle, and a promise is not waited for. The
// page's content security policy does not block the script, and it counts as a user's action.
void page::evaluate(const std::string& expression, std::function<void(bool, const json&)> done) {
  when_free([this, expression, done] {
    json params = object();
    params.set("expression", text(expression));
    params.set("returnByValue", flag(true));
    params.set("awaitPromise", flag(false));
    params.set("userGesture", flag(true));
    params.set("allowUnsafeEvalBlockedByCSP", flag(true));
    command("Runtime.evaluate", params, done);
  });
}

// Queues also when nothing is held but others still wait, to keep the order: with A and B waiting,
// a call for C made while A runs goes behind B. UI thread only, as waiting_ has no lock.
void page::when_free(std::function<void()> f) {
  if (held_ > 0 || !waiting_.empty()) {
    waiting_.push_back(std::move(f));
    return;
  }
  f();
}

// Call it on the UI thread, once for each hold; it runs the waiting functions before it returns.
void page::release() {
  --held_;
  released();
}

void page::print_to_pdf(const std::wstring& path, json options, std::function<void(bool)> done) {
  when_free([this, path, options, done] {
    command("Page.printToPDF", options, [path, done](bool ok, const json& answer) {
      std::string bytes;
      bool written = false;
      // The file is opened only after the data has been decoded, so a failed print leaves an
      // existing file as it was. A successful one replaces it.
      if (ok && vorlix::cdp::base64_decode(answer["data"].str(), &bytes)) {
        HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD n = 0;
        // A short write counts as failure, so done(true) means that all bytes were written.
        written = f != INVALID_HANDLE_VALUE && WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) &&
                  n == bytes.size();
        if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
      }
      if (done) done(written);
    });
  });
}

void page::released() {
  if (held_ > 0) return;
  // held_ is read again on each turn, because the reader thread can take a new hold while the loop
  // runs; the rest then waits for the next release.
  while (!waiting_.empty() && held_ == 0) {
    // Taken off the queue before it runs, because it may itself add to waiting_.
    auto run = std::move(waiting_.front());
    waiting_.pop_front();
    run();
  }
}

// --- navigation -------------------------------------------------------------------------

static std::string launcher_url(const std::string& browser_url, const std::string& string_document) {
  // The host gave a string, not this data: URL, so the document is reported to it as about:blank.
  if (!string_document.empty() && browser_url == string_document) return "about:blank";
  return from_browser(browser_url);
}

void page::navigate(UINT64 id, const std::string& url) {
  std::string target = to_browser(url);
  nav n;
  n.id = id;
  if (pausable(target)) {
    asked_.push_back(n);
  } else {
    // The browser does not hold these: the host is asked before the browser is.
    if (!replace_current(n, target)) {
      finish(*current_, false, web_error_operation_canceled);
      return;
    }
  }
  json params = object();
  params.set("url", text(target));
  command("Page.navigate", params, [this, id](bool ok, const json& answer) {
    bool failed = !ok || answer.has("errorText");
    if (!failed && answer.has("loaderId")) return;
    int status = ok ? web_error_status(answer["errorText"].str()) : 16;
    for (auto it = asked_.begin(); it != asked_.end(); ++it)
      if (it->id == id) {
        nav n = *it;
        asked_.erase(it);
        // Never started in the browser: a failure, or a jump within the document.
        finish(n, !failed, failed ? status : 0);
        return;
      }
    if (failed && current_ && current_->id == id) fail_current(status);
  });
}

void page::navigate_to_string(UINT64 id, const std::string& html) {
  // Base64 lets any bytes of the html through. It is stored before navigate(), because
  // launcher_url compares with it when the starting event is raised. A data: URL is not held, so
  // the host is asked in navigate().
  string_document_ = "data:text/html;charset=utf-8;base64," + vorlix::cdp::base64_encode(html);
  navigate(id, string_document_);
}

void page::reload(UINT64 id) {
  nav n;
  n.id = id;
  n.kind = COREWEBVIEW2_NAVIGATION_KIND_RELOAD;
  if (pausable(main_url_)) {
    asked_.push_back(n);
  } else {
    if (!replace_current(n, main_url_.empty() ? "about:blank" : main_url_)) {
      finish(*current_, false, web_error_operation_canceled);
      return;
    }
  }
  command("Page.reload", object());
}

bool page::go(int delta, const std::function<UINT64(const std::string& url)>& record) {
  json history;
  if (!conn_->call("Page.getNavigationHistory", object(), session_, &history, 3000)) return false;
  // At index 2 of 3 entries, a delta of +1 gives 3, which is outside, so the result is false.
  long long at = history["currentIndex"].integer() + delta;
  if (at < 0 || at >= static_cast<long long>(history["entries"].size())) return false;
  const json& entry = history["entries"][static_cast<std::size_t>(at)];
  nav n;
  // record runs only once the entry is known to exist, so a false return leaves no navigation
  // record behind.
  n.id = record(launcher_url(entry["url"].str(), string_document_));
  n.kind = COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD;
  // Queued before the command goes out, whatever the scheme: a held entry is taken at its paused
  // request, another at Page.frameNavigated.
  asked_.push_back(n);
  json params = object();
  params.set("entryId", entry["id"]);
  command("Page.navigateToHistoryEntry", params);
  return true;
}

void page::stop() {
  command("Page.stopLoading", object());
  // Completed at once, without waiting for the browser. A loading failure that arrives afterwards
  // finds the navigation done and is ignored.
  if (current_ && !current_->done) finish(*current_, false, web_error_operation_canceled);
}

// Gives the browser's new start an identity: the oldest navigation the host asked for, or else a
// new record. Matching is by order alone, so asked_ has to be filled in the order the commands are
// sent.
void page::take_or_make(nav& n, const std::string& url, const std::string& loader) {
  if (!asked_.empty()) {
    n = asked_.front();
    asked_.pop_front();
    return;
  }
  // Started by the page itself (a link, a script, a form).
  auto type = navigation_types_.find(loader);
  n.kind = type == navigation_types_.end() ? COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT : kind_of(type->second);
  if (type != navigation_types_.end()) navigation_types_.erase(type);
  n.user = true;
  view* v = web();
  n.id = v ? v->record_navigation(wide(launcher_url(url, string_document_)), n.kind, true) : 0;
}

// Handlers run inside raise(), so their decision is known when it returns. Without a view nobody
// can object and the navigation goes on.
bool page::raise_starting(nav& n, const std::string& url, bool redirected) {
  n.started = true;
  view* v = web();
  if (!v) return true;
  ComPtr<view> keep(v);
  ComPtr<nav_starting_args> args =
      make<nav_starting_args>(wide(launcher_url(url, string_document_)), n.id, n.user, n.kind, redirected);
  v->note("NavigationStarting");
  v->NavigationStarting_.raise(static_cast<ICoreWebView2*>(v),
                               static_cast<ICoreWebView2NavigationStartingEventArgs*>(args.Get()));
  return !args->cancelled();
}

bool page::replace_current(nav n, const std::string& url) {
  // The runtime asks about the new navigation before it reports the end of the old one.
  std::optional<nav> replaced;
  if (current_ && !current_->done) replaced = *current_;
  current_ = n;
  newer_started_ = false;
  bool go_on = raise_starting(*current_, url, false);
  if (replaced) finish(*replaced, false, web_error_operation_canceled);
  return go_on;
}

void page::finish(nav& n, bool success, int status) {
  if (n.done) return;
  // Several paths can end one navigation: an error, stop(), a newer start, the title's answer. The
  // first one wins. Set before the completion is raised, so a handler that calls stop() does not
  // complete it twice.
  n.done = true;
  // The browser's history may still show the entry before at commit; it is settled now.
  if (success) refresh_history();
  if (view* v = web()) {
    ComPtr<view> keep(v);
    v->complete(n.id, success, static_cast<COREWEBVIEW2_WEB_ERROR_STATUS>(status));
  }
}

void page::on_request_paused(const json& params) {
  std::string request_id = params["requestId"].str();
  std::string network = params["networkId"].str();
  std::string url = params["request"]["url"].str();
  bool go_on;
  if (current_ && current_->started && !current_->committed && !current_->done && !network.empty() &&
      current_->request == network) {
    go_on = raise_starting(*current_, url, true);  // the same navigation, redirected
  } else {
    nav n;
    take_or_make(n, url, network);
    n.request = network;
    go_on = replace_current(n, url);
  }
  json decision = object();
  decision.set("requestId", text(request_id));
  if (go_on) {
    command("Fetch.continueRequest", decision);
  } else {
    // Aborted keeps the document that is shown.
    decision.set("errorReason", text("Aborted"));
    command("Fetch.failRequest", decision);
    finish(*current_, false, web_error_operation_canceled);
  }
  release();
}

void page::on_frame_navigated(const json& frame) {
  if (frame.has("unreachableUrl")) return on_error_page(frame);
  std::string url = frame["url"].str();
  if (quiet_blank_ && url == "about:blank") {
    quiet_blank_ = false;
    main_url_ = url;
    return;
  }
  if (!current_ || current_->done || current_->committed) {
    // A document whose start the browser did not hold (history, data:, about:).
    nav n;
    take_or_make(n, url, frame["loaderId"].str());
    replace_current(n, url);  // too late to cancel: the document is there
  }
  commit(*current_, url, url);
}

void page::on_error_page(const json& frame) {
  // The runtime commits its error page in the failed navigation's name: ContentLoading with
  // IsErrorPage, then a failed NavigationCompleted. The failed document request was held,
  // so the navigation is the current one; an error page for anything else is not reported.
  if (!current_ || current_->done || current_->committed) return;
  commit(*current_, frame["url"].str(), frame["unreachableUrl"].str(), true);
  if (!current_ || current_->done) return;  // a handler started another navigation
  if (current_->failure >= 0) return finish(*current_, false, current_->failure);
  end_failure_later(current_->id);
}

void page::fail_current(int status) {
  if (!current_ || current_->done) return;
  nav& n = *current_;
  if (n.committed) {
    if (n.error_page) finish(n, false, status);
    return;  // a document that loaded: its own subresources do not fail the navigation
  }
  // Cancelled (a request failed on purpose, a download): no error page follows. The browser
  // also cancels a load that a newer navigation replaces, before that one is held: it ends
  // after the newer one's NavigationStarting, as the runtime orders it.
  if (status == web_error_operation_canceled && asked_.empty() && !newer_started_) return finish(n, false, status);
  if (n.failure < 0) end_failure_later(n.id);
  n.failure = status;
}

void page::end_failure_later(UINT64 id) {
  // The browser gives both the failure and its error page; should either never come, the
  // navigation still ends, with what is known of it.
  std::weak_ptr<page> weak = weak_from_this();
  loop::post_after(5000, [weak, id] {
    std::shared_ptr<page> self = weak.lock();
    if (!self || self->closed_ || !self->current_ || self->current_->id != id || self->current_->done) return;
    nav& n = *self->current_;
    if (!n.committed || n.error_page) self->finish(n, false, n.failure >= 0 ? n.failure : 16);
  });
}

void page::start_screencast() {
  if (env_text("VORLIX_STANDIN_FRAMES") == "0") return;
  json cast = object();
  cast.set("format", text("jpeg"));
  cast.set("quality", number(90));
  cast.set("maxWidth", number(3840));
  cast.set("maxHeight", number(2160));
  cast.set("everyNthFrame", number(1));
  command("Page.startScreencast", cast);
}

void page::restart_screencast() {
  if (env_text("VORLIX_STANDIN_FRAMES") == "0") return;
  command("Page.stopScreencast", object());
  start_screencast();
}

void page::commit(nav& n, const std::string& browser_url, const std::string& shown_url, bool error_page) {
  n.committed = true;
  n.error_page = error_page;
  main_url_ = browser_url;
  std::wstring url = wide(launcher_url(shown_url, string_document_));
  bool changed = url != rec_.url;
  rec_.url = url;
  rec_.document = n.id;
  view* v = web();
  if (!v) return;
  ComPtr<view> keep(v);
  if (changed || n.kind == COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT) {
    ComPtr<source_changed_args> sargs = make<source_changed_args>(true);
    v->note("SourceChanged");
    v->SourceChanged_.raise(static_cast<ICoreWebView2*>(v), static_cast<ICoreWebView2SourceChangedEventArgs*>(sargs.Get()));
  }
  for (auto& record : rec_.navigations)
    if (record.id == n.id) record.error_page = error_page;
  ComPtr<content_loading_args> cargs = make<content_loading_args>(n.id, error_page);
  v->note("ContentLoading");
  v->ContentLoading_.raise(static_cast<ICoreWebView2*>(v), static_cast<ICoreWebView2ContentLoadingEventArgs*>(cargs.Get()));
  for (auto& record : rec_.navigations)
    if (record.id == n.id)
      for (const auto& s : rec_.scripts)
        if (script_runs_in(rec_, n.id, s)) record.scripts.push_back(s.id);
  // Too late for the document that committed, as the runtime has it.
  std::vector<std::pair<std::string, std::string>> later;
  later.swap(later_);
  for (const auto& [id, code] : later) add_script(id, code, {});
  refresh_history();
  v->note("HistoryChanged");
  v->HistoryChanged_.raise(static_cast<ICoreWebView2*>(v), static_cast<IUnknown*>(nullptr));
  v->set_title(url);  // until the document's own title is read
}

void page::complete_after_title(UINT64 id) {
  // The title first, as the runtime reports it before the navigation completes.
  evaluate("document.title", [this, id](bool ok, const json& answer) {
    if (!current_ || current_->id != id || current_->done || current_->error_page) return;
    std::string title = ok ? answer["result"]["value"].str() : std::string();
    if (view* v = web()) {
      ComPtr<view> keep(v);
      v->set_title(title.empty() ? rec_.url : wide(title));
    }
    finish(*current_, true, 0);
  });
}

// For a fragment or a history entry set by script. The document stays, so there is no navigation
// to start or finish, and the source change is marked as not being a new document.
void page::on_same_document(const std::string& browser_url) {
  main_url_ = browser_url;
  rec_.url = wide(launcher_url(browser_url, string_document_));
  view* v = web();
  if (!v) return;
  ComPtr<view> keep(v);
  ComPtr<source_changed_args> sargs = make<source_changed_args>(false);
  v->note("SourceChanged");
  v->SourceChanged_.raise(static_cast<ICoreWebView2*>(v), static_cast<ICoreWebView2SourceChangedEventArgs*>(sargs.Get()));
  refresh_history();
  v->note("HistoryChanged");
  v->HistoryChanged_.raise(static_cast<ICoreWebView2*>(v), static_cast<IUnknown*>(nullptr));
}

void page::refresh_history() {
  json history;
  // Blocks the UI thread for the answer; on failure the earlier flags stay.
  if (!conn_->call("Page.getNavigationHistory", object(), session_, &history, 3000)) return;
  long long at = history["currentIndex"].integer();
  // At index 1 of 3 entries both ways are open; at index 2 only back is.
  can_back_ = at > 0;
  can_forward_ = at + 1 < static_cast<long long>(history["entries"].size());
}

// The title in the event serves only as a signal; the text is read from the document itself, so an
// untitled one gives an empty string and shows its URL.
void page::on_title(const std::string&) {
  UINT64 document = rec_.document;
  evaluate("document.title", [this, document](bool ok, const json& answer) {
    if (!ok || rec_.document != document) return;
    std::string title = answer["result"]["value"].str();
    view* v = web();
    if (!v) return;
    ComPtr<view> keep(v);
    v->set_title(title.empty() ? rec_.url : wide(title));
  });
}

// --- events -----------------------------------------------------------------------------

void page::on_event(const std::string& method, const json& params) {
  if (method == "Fetch.requestPaused") return on_request_paused(params);
  if (method == "Page.frameStartedNavigating") {
    if (params["frameId"].str() == target_) {
      const std::string& type = params["navigationType"].str();
      navigation_types_[params["loaderId"].str()] = type;
      bool new_document = type != "sameDocument" && type != "historySameDocument";
      if (new_document && current_ && !current_->done &&
          current_->request != params["loaderId"].str())
        newer_started_ = true;
    }
    if (navigation_types_.size() > 64) navigation_types_.erase(navigation_types_.begin());
    return;
  }
  if (method == "Page.frameNavigated") {
    if (params["frame"].has("parentId")) return;
    on_frame_navigated(params["frame"]);
    // A page restored from the back-forward cache never fires its load event again.
    if (params["type"].str() == "BackForwardCacheRestore" && current_ && current_->committed && !current_->done)
      complete_after_title(current_->id);
    return;
  }
  if (method == "Page.navigatedWithinDocument") {
    if (params["frameId"].str() == target_) on_same_document(params["url"].str());
    return;
  }
  if (method == "Page.loadEventFired") {
    // A new document may have a renderer of its own, which a screencast started on the one
    // before does not always follow (the browser then sends no frame of it at all); once
    // it has loaded, the page is the active one and the screencast starts there afresh.
    restart_screencast();
    if (!current_ || !current_->committed || current_->done) return;
    if (!current_->error_page) complete_after_title(current_->id);
    else if (current_->failure >= 0) finish(*current_, false, current_->failure);
    return;
  }
  if (method == "Network.loadingFailed") {
    if (current_ && current_->request == params["requestId"].str())
      fail_current(web_error_status(params["errorText"].str()));
    return;
  }
  if (method == "Runtime.executionContextCreated") {
    const json& c = params["context"];
    contexts_[c["id"].integer()] = c["auxData"]["isDefault"].boolean() && c["auxData"]["frameId"].str() == target_;
    return;
  }
  if (method == "Runtime.executionContextDestroyed") {
    contexts_.erase(params["executionContextId"].integer());
    return;
  }
  if (method == "Runtime.executionContextsCleared") {
    contexts_.clear();
    return;
  }
  if (method == "Runtime.bindingCalled") return on_binding(params);
  for (const auto& f : features())
    if (method.rfind(f.prefix, 0) == 0) f.fn(*this, method, params);
}

void page::on_target_event(const std::string& method, const json& params) {
  if (method == "Target.targetInfoChanged") {
    std::string title = params["targetInfo"]["title"].str();
    // The event also reports changes other than the title, such as the URL, so an unchanged title
    // is skipped.
    if (title != last_title_) {
      last_title_ = title;
      on_title(title);
    }
    return;
  }
  for (const auto& f : features())
    if (method.rfind(f.prefix, 0) == 0) f.fn(*this, method, params);
}

void page::on_binding(const json& params) {
  if (params["name"].str() != binding_name) return;
  // Only the main frame's own document speaks for the page; the source is what the browser
  // says that document is, never anything the message carries.
  auto context = contexts_.find(params["executionContextId"].integer());
  // A context that is unknown, or already destroyed when the message is handled, is refused as
  // well.
  if (context == contexts_.end() || !context->second) return;
  page_message m;
  if (!decode_message(params["payload"].str(), m)) return;
  if (!rec_.settings["IsWebMessageEnabled"].boolean()) return;
  view* v = web();
  if (!v) return;
  ComPtr<view> keep(v);
  std::wstring source = wide(launcher_url(main_url_, string_document_));
  ComPtr<web_message_args> args = make<web_message_args>(source, wide(m.json), m.is_string, wide(m.text),
                                                         std::vector<std::wstring>());
  if (v->version() < 11) args->limit(1);
  v->note("WebMessageReceived");
  v->WebMessageReceived_.raise(static_cast<ICoreWebView2*>(v),
                               static_cast<ICoreWebView2WebMessageReceivedEventArgs*>(args.Get()));
}

// --- scripts and messages ---------------------------------------------------------------

void page::add_script(const std::string& sdk_id, const std::string& code, script_added_fn done) {
  scripts_[sdk_id] = script{};
  json params = object();
  params.set("source", text(code));
  std::weak_ptr<page> weak = weak_from_this();
  HWND ui = ui_;
  vorlix::cdp::connection* c = conn_;
  auto answered = [weak, ui, c, sdk_id, done](bool ok, const json& answer) {
    loop::task t = [weak, sdk_id, done, ok, answer] {
      std::shared_ptr<page> self = weak.lock();
      if (self && !self->closed_) self->note_script_id(sdk_id, answer["identifier"].str());
      if (done) done(ok ? S_OK : E_FAIL, sdk_id);
    };
    if (c->in_reader()) loop::hold_for(ui, std::move(t));
    else loop::post_to(ui, std::move(t));
  };
  if (closed_) return answered(false, object());
  conn_->send("Page.addScriptToEvaluateOnNewDocument", params, session_, answered);
}

void page::note_script_id(const std::string& sdk_id, const std::string& cdp_id) {
  script& s = scripts_[sdk_id];
  s.cdp_id = cdp_id;
  if (s.removed && !s.cdp_id.empty()) {
    json remove = object();
    remove.set("identifier", text(s.cdp_id));
    command("Page.removeScriptToEvaluateOnNewDocument", remove);
  }
}

void page::add_later(const std::string& sdk_id, const std::string& code) { later_.emplace_back(sdk_id, code); }

void page::remove_script(const std::string& sdk_id) {
  auto it = scripts_.find(sdk_id);
  // An unknown id and a second removal do nothing. The entry stays with its mark, which a late
  // answer to add_script still needs.
  if (it == scripts_.end() || it->second.removed) return;
  it->second.removed = true;
  if (it->second.cdp_id.empty()) return;  // removed when its id arrives
  json params = object();
  params.set("identifier", text(it->second.cdp_id));
  command("Page.removeScriptToEvaluateOnNewDocument", params);
}

void page::execute(const std::string& code, script_done_fn done) {
  // Without a handler nobody reads the answer: it is not brought to the UI thread at all.
  if (!done) return evaluate(code, {});
  // The host gets S_OK even when the script failed; how it went is for script_result to put into
  // the JSON.
  evaluate(code, [done](bool ok, const json& answer) { done(S_OK, script_result(ok, answer)); });
}

void page::post_message(bool is_string, const std::string& message) {
  // With web messages turned off the message is dropped without an error. Otherwise it travels as
  // a script and so waits behind a hold, in order with the other evaluations.
  if (!rec_.settings["IsWebMessageEnabled"].boolean()) return;
  evaluate(deliver_script(is_string, message), {});
}

void page::set_user_agent(const std::string& ua) {
  json params = object();
  params.set("userAgent", text(ua));
  command("Emulation.setUserAgentOverride", params);
}

// --- window -----------------------------------------------------------------------------

void page::set_bounds(const RECT& b) {
  // Kept even when the area is empty, so bounds() gives back what the host set.
  bounds_ = b;
  int w = b.right - b.left, h = b.bottom - b.top;
  if (w <= 0 || h <= 0) return;  // zero would switch the override off
  double scale = window_scale(rec_.parent);
  json params = object();
  // Window pixels become CSS pixels, rounded to the nearest: 1000 wide at scale 1.5 is 666.67, so
  // 667. The scale goes along as the device factor, which brings the picture back to the window's
  // size.
  params.set("width", number(static_cast<int>(w / scale + 0.5)));
  params.set("height", number(static_cast<int>(h / scale + 0.5)));
  params.set("deviceScaleFactor", number(scale));
  params.set("mobile", flag(false));
  command("Emulation.setDeviceMetricsOverride", params);
}

// Hiding sends nothing; the page goes on running.
void page::set_visible(bool visible) {
  // A page brought to the front renders again after another page had the focus.
  if (visible) command("Page.bringToFront", object());
}

void page::close() {
  // The exchange lets just one caller through, so an explicit close() followed by the destructor
  // closes the target once.
  if (closed_.exchange(true)) return;
  // The listener is taken off before the painter goes, since it pushes frames into it.
  conn_->unlisten(session_);
  unwatch_target(target_);
  painter_.reset();
  json params = object();
  params.set("targetId", text(target_));
  // Sent straight on the connection, because command() refuses once closed_ is set, and without a
  // session, as it is addressed to the browser.
  conn_->send("Target.closeTarget", params);
}

// False also after close(), when there is no painter any more.
bool page::paint(HDC dc, const RECT& client) { return painter_ && painter_->paint(dc, client); }

// Can be called after close() too: the painter's figures then read 0.
json page::describe() const {
  json v = object();
  v.set("target", text(target_));
  v.set("session", text(session_));
  v.set("frames", number(painter_ ? painter_->frames() : 0));
  v.set("firstFrameMs", number(painter_ ? painter_->first_frame_ms() : 0));
  v.set("decodeMs", number(painter_ ? painter_->last_decode_ms() : 0));
  v.set("held", number(held_.load()));
  v.set("mainUrl", text(main_url_));
  return v;
}

}  // namespace vorlix::standin::real
