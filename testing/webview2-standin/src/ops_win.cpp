/*
 * Answers one control request: the JSON line is parsed, its op picks a branch, and the answer is
 * built as a JSON object and passed to reply as text. Requests about the whole process (lists,
 * configuration, icons, blocking, cookies, stored events) come first and need no web view. After
 * them find_webview picks the target record, and the remaining ops read or queue data on that
 * record, or act on its live view. Ops that need a live view sit below the closed check, and
 * whatever is still unmatched goes to handle_event_request, then ends as an unknown op. The order
 * of the branches therefore decides which error a request gets.
 */
#include "ops.h"

#include "args.h"
#include "loop.h"
#include "objects.h"
#include "raised.h"
#include "real/real_page_win.h"
#include "script_completions.h"

namespace vorlix::standin {

namespace {

json::value num(double d) { return json::value::from_number(d); }
json::value str(const std::string& s) { return json::value::from_string(s); }
json::value str(const std::wstring& s) { return json::value::from_string(utf8(s)); }
json::value flag(bool b) { return json::value::from_bool(b); }

// JSON numbers are doubles here, which hold integers exactly up to 2^53; window handles carry 32
// significant bits, so the value survives the trip and can come back in a request's hwnd field.
json::value handle_number(HWND w) { return num(static_cast<double>(reinterpret_cast<UINT_PTR>(w))); }

json::value strings(const std::vector<std::string>& v) {
  json::value a = json::value::make_array();
  for (const auto& s : v) a.push(str(s));
  return a;
}

// Any other text, including a missing or misspelled kind, counts as a new document rather than an
// error.
COREWEBVIEW2_NAVIGATION_KIND kind_of(const std::string& k) {
  if (k == "reload") return COREWEBVIEW2_NAVIGATION_KIND_RELOAD;
  if (k == "backOrForward") return COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD;
  return COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT;
}

std::string answer_with(json::value v) { return v.dump(); }

}  // namespace

json::value ok_answer() {
  json::value v = json::value::make_object();
  v.set("ok", flag(true));
  return v;
}

std::string error_answer(const std::string& text) {
  json::value v = json::value::make_object();
  v.set("ok", flag(false));
  v.set("error", str(text));
  return v.dump();
}

// Looks by id first, then by window, then takes the first open record. A request with a webview
// field never falls through to the other two ways, so a wrong id gives nullptr and not some other
// web view. The caller must check for nullptr.
webview_record* find_webview(const json::value& req) {
  auto& all = webviews();
  if (req.has("webview")) {
    long long id = req["webview"].integer();
    // Ids start at 1 and equal the position in the list plus one: with three records, id 3 is
    // all[2], while 0 and 4 give nullptr. A closed record is still returned here, which lets state
    // be read after the close.
    return id >= 1 && static_cast<std::size_t>(id) <= all.size() ? all[id - 1].get() : nullptr;
  }
  if (req.has("hwnd")) {
    HWND w = reinterpret_cast<HWND>(static_cast<UINT_PTR>(req["hwnd"].number()));
    // The latest live web view hosted in that window (or under that top-level window).
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      webview_record& r = **it;
      if (r.closed) continue;
      if (r.parent == w || GetAncestor(r.parent, GA_ROOT) == w) return &r;
    }
    return nullptr;
  }
  // With no selector the search runs forward, so the oldest open entry in the list wins, whereas
  // the window search above takes the newest.
  for (auto& r : all)
    if (!r->closed) return r.get();
  return nullptr;
}

// The short form, used by list, stops after the closed flag; the full form adds everything
// recorded about the web view. It only reads the record, and it adds no ok field, so callers set
// that themselves.
json::value record_json(const webview_record& r, bool full) {
  json::value v = json::value::make_object();
  v.set("webview", num(r.id));
  v.set("hwnd", handle_number(r.parent));
  v.set("top", handle_number(GetAncestor(r.parent, GA_ROOT)));
  v.set("url", str(r.url));
  v.set("title", str(r.title));
  v.set("closed", flag(r.closed));
  if (!full) return v;
  v.set("visible", flag(r.visible));
  json::value b = json::value::make_array();
  // The order is left, top, right, bottom, so these are edges and not a width and height. The
  // colour below is sent as alpha, red, green, blue.
  for (LONG x : {r.bounds.left, r.bounds.top, r.bounds.right, r.bounds.bottom}) b.push(num(x));
  v.set("bounds", b);
  json::value bg = json::value::make_array();
  for (BYTE x : {r.background.A, r.background.R, r.background.G, r.background.B}) bg.push(num(x));
  v.set("background", bg);
  v.set("zoom", num(r.zoom));
  v.set("rasterizationScale", num(r.rasterization_scale));
  json::value focus = json::value::make_array();
  for (int f : r.focus) focus.push(num(f));
  v.set("focus", focus);
  v.set("devtools", num(r.devtools));
  json::value navs = json::value::make_array();
  for (const auto& n : r.navigations) {
    json::value e = json::value::make_object();
    e.set("navigation", num(static_cast<double>(n.id)));
    e.set("url", str(n.url));
    e.set("kind", str(n.kind));
    e.set("user", flag(n.user));
    e.set("cancelled", flag(n.cancelled));
    e.set("done", flag(n.done));
    e.set("dropped", flag(n.dropped));
    e.set("status", num(n.status));
    e.set("errorPage", flag(n.error_page));
    e.set("scripts", strings(n.scripts));
    e.set("startedQpc", num(static_cast<double>(n.started_qpc)));
    navs.push(e);
  }
  v.set("navigations", navs);
  v.set("html", str(r.html));
  json::value scripts = json::value::make_array();
  for (const auto& s : r.scripts) {
    json::value e = json::value::make_object();
    e.set("id", str(s.id));
    e.set("code", str(s.code));
    e.set("removed", flag(s.removed));
    e.set("completed", flag(s.completed));
    scripts.push(e);
  }
  v.set("scripts", scripts);
  v.set("executed", strings(r.executed));
  {
    json::value in = json::value::make_array();
    for (UINT64 n : r.executed_in) in.push(json::value::from_number(static_cast<double>(n)));
    v.set("executedIn", in);
  }
  v.set("posted", strings(r.posted));
  v.set("pdfs", strings(r.pdfs));
  v.set("settings", r.settings);
  // Handler counts come from the live view, so a record without one reports an empty object
  // instead of dereferencing null.
  v.set("handlers", r.live_view ? r.live_view->handler_counts() : json::value::make_object());
  json::value filters = json::value::make_array();
  for (const auto& f : r.filters) {
    json::value e = json::value::make_object();
    e.set("uri", str(f.first));
    e.set("context", num(f.second));
    filters.push(e);
  }
  v.set("filters", filters);
  v.set("events", strings(r.events));
  v.set("afterClose", strings(r.after_close));
  if (r.real) v.set("real", r.real->describe());
  return v;
}

void handle_request(const std::string& line, const reply_fn& reply) {
  bool parsed = false;
  json::value req = json::parse(line, &parsed);
  // Valid JSON is not enough: a line such as [1] parses but has no fields to read, so it is
  // refused too.
  if (!parsed || !req.is_object()) return reply(error_answer("bad request"));
  const std::string op = req["op"].str();

  if (op == "list") {
    json::value a = json::value::make_array();
    for (const auto& r : webviews()) a.push(record_json(*r, false));
    json::value v = ok_answer();
    v.set("webviews", a);
    return reply(answer_with(v));
  }
  if (op == "environments") {
    json::value a = json::value::make_array();
    for (const auto& e : environments()) {
      json::value o = json::value::make_object();
      o.set("entry", str(e.entry));
      o.set("browserFolder", e.browser_folder);
      o.set("userDataFolder", e.user_data_folder);
      o.set("options", e.options);
      o.set("internal", e.internal);
      o.set("module", str(e.module));
      a.push(o);
    }
    json::value v = ok_answer();
    v.set("environments", a);
    return reply(answer_with(v));
  }
  if (op == "configure") {
    // Both outcome lists are parsed into a scratch vector before either is set, so a malformed
    // controller list does not leave a new environment list behind. The contents of check are
    // never used.
    std::vector<outcome> check;
    for (const char* key : {"environment", "controller"})
      if (req.has(key) && !parse_outcomes(req[key].str(), check)) return reply(error_answer("bad outcome list"));
    if (req.has("environment")) set_outcomes(creation::environment, req["environment"].str());
    if (req.has("controller")) set_outcomes(creation::controller, req["controller"].str());
    std::vector<navigation_outcome> navs;
    if (req.has("navigations") && !parse_navigation_outcomes(req["navigations"].str(), navs))
      return reply(error_answer("bad navigation outcomes"));
    if (req.has("navigations")) set_default_navigation_outcomes(navs);
    if (req.has("holdScriptCompletions")) script_completions::set_held(req["holdScriptCompletions"].boolean());
    set_versions(static_cast<int>(req["webviewVersion"].integer()), static_cast<int>(req["controllerVersion"].integer()));
    return reply(ok_answer().dump());
  }

  if (op == "windowIcons") {
    // Asked from inside the host's process: another process's WM_GETICON gives nothing under Wine.
    HWND w = reinterpret_cast<HWND>(static_cast<INT_PTR>(req["hwnd"].integer()));
    if (!IsWindow(w)) return reply(error_answer("no such window"));
    json::value v = ok_answer();
    HICON big = reinterpret_cast<HICON>(SendMessageW(w, WM_GETICON, ICON_BIG, 0));
    HICON small = reinterpret_cast<HICON>(SendMessageW(w, WM_GETICON, ICON_SMALL, 0));
    v.set("big", flag(big != nullptr));
    v.set("small", flag(small != nullptr));
    // Two missing icons are both null, which must not count as the same icon.
    v.set("same", flag(big != nullptr && big == small));
    // GetIconInfo hands out copies of the bitmaps that the caller has to delete, hence the two
    // DeleteObject calls. A monochrome icon has no colour bitmap, so its width is read from the
    // mask. A missing icon gives 0.
    auto width_of = [](HICON icon) {
      ICONINFO ii{};
      if (!icon || !GetIconInfo(icon, &ii)) return 0;
      BITMAP bm{};
      GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm);
      if (ii.hbmColor) DeleteObject(ii.hbmColor);
      if (ii.hbmMask) DeleteObject(ii.hbmMask);
      return static_cast<int>(bm.bmWidth);
    };
    v.set("bigWidth", num(width_of(big)));
    v.set("smallWidth", num(width_of(small)));
    return reply(answer_with(v));
  }
  if (op == "block") {
    // Holds the host's UI thread, as a handler that hangs would; answered first.
    reply(ok_answer().dump());
    DWORD ms = static_cast<DWORD>(req["ms"].integer());
    loop::post([ms] { Sleep(ms); });
    return;
  }
  // Cookie and stored-event requests are tried before the web view lookup, so they are not refused
  // with "no such webview" when no record matches.
  if (handle_cookie_request(op, req, reply)) return;
  if (op == "event") {
    json::value v = snapshot_of(static_cast<int>(req["event"].integer()));
    if (v.is_null()) return reply(error_answer("no such event"));
    v.set("ok", flag(true));
    return reply(answer_with(v));
  }

  webview_record* r = find_webview(req);
  if (!r) return reply(error_answer("no such webview"));
  if (op == "state") {
    json::value v = record_json(*r, true);
    v.set("ok", flag(true));
    return reply(answer_with(v));
  }
  if (op == "navigationOutcomes") {
    std::vector<navigation_outcome> navs;
    if (!parse_navigation_outcomes(req["outcomes"].str(), navs)) return reply(error_answer("bad navigation outcomes"));
    r->nav_outcomes = std::move(navs);
    // The position restarts with the new list; otherwise its first entries would be skipped by
    // however many outcomes the old list had used up.
    r->nav_outcome_at = 0;
    return reply(ok_answer().dump());
  }
  if (op == "scriptResult") {
    script_result s;
    s.json = req.has("result") ? req["result"].str() : "null";
    // The code is sent as an unsigned decimal and narrowed in two steps so the top bit survives:
    // 2147500037 is 0x80004005 and becomes E_FAIL.
    if (req.has("hr")) s.hr = static_cast<HRESULT>(static_cast<unsigned long>(req["hr"].number()));
    r->script_results.push_back(s);
    return reply(ok_answer().dump());
  }
  view* v = r->live_view;
  // From here on a live view is required. The two ops above only store data on the record, so they
  // are accepted for a closed web view as well.
  if (!v || r->closed) return reply(error_answer("webview closed"));
  // Handlers run by these ops may close the web view, so a reference is held until the request is
  // done.
  ComPtr<view> keep(v);
  if (op == "navigate") {
    UINT64 id = v->start_navigation(wide(req["url"].str()), kind_of(req["kind"].str()),
                                    req.has("user") ? req["user"].boolean() : true);
    json::value a = ok_answer();
    a.set("navigation", num(static_cast<double>(id)));
    return reply(answer_with(a));
  }
  if (op == "title") {
    v->set_title(wide(req["title"].str()));
    return reply(ok_answer().dump());
  }
  if (op == "postMessage") {
    std::wstring source = req.has("source") ? wide(req["source"].str()) : r->url;
    bool is_string = req.has("string");
    std::wstring text = wide(req["string"].str());
    // The JSON form is needed even for a plain string, so the text hi becomes "hi" with its
    // quotes. If a request has both fields, string wins and json is ignored.
    std::wstring json_text = is_string ? wide(json::quote(req["string"].str())) : wide(req["json"].str());
    if (!is_string && !req.has("json")) return reply(error_answer("postMessage needs json or string"));
    std::vector<std::wstring> files;
    for (const auto& f : req["files"].items()) files.push_back(wide(f.str()));
    // Everything is captured by value because the async path runs after this function has returned
    // and req is gone. The closed flag and IsWebMessageEnabled are read when the message is
    // raised, not when it was requested, so a close in between drops it. The request is answered
    // with ok even when nothing is raised.
    auto raise = [keep, source, json_text, is_string, text, files] {
      webview_record* rec = keep->record();
      if (rec->closed || !rec->settings["IsWebMessageEnabled"].boolean()) return;
      ComPtr<web_message_args> args = make<web_message_args>(source, json_text, is_string, text, files);
      // Additional objects (dropped files) came with the same runtimes as ICoreWebView2_11.
      if (keep->version() < 11) args->limit(1);
      keep->note("WebMessageReceived");
      keep->WebMessageReceived_.raise(static_cast<ICoreWebView2*>(keep.Get()),
                                      static_cast<ICoreWebView2WebMessageReceivedEventArgs*>(args.Get()));
    };
    if (req["async"].boolean()) {
      reply(ok_answer().dump());
      loop::post(raise);
      return;
    }
    raise();
    return reply(ok_answer().dump());
  }
  // A true result means the op was recognised and its answer is left to that function; replying
  // here as well would break the exactly-once rule.
  if (handle_event_request(op, req, *r, reply)) return;
  reply(error_answer("unknown op"));
}

}  // namespace vorlix::standin
