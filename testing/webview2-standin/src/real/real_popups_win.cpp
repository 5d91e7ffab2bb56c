// New windows of a real page: window.open (Page.windowOpen, then the popup's target
// attached on its start, Target.attachedToTarget with this page as opener) raises
// NewWindowRequested. The popup runs at once, as an un-navigated window, with its first
// document request held. The host's answer decides: a web view given with put_NewWindow
// takes the target (opener and all), gets the scripts completed by put_NewWindow, and the
// held request goes on, so the URL loads once; Handled without one closes the popup;
// neither lets it load in the browser.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "new_window_args.h"
#include "objects.h"
#include "raised.h"
#include "real_page_win.h"

namespace vorlix::standin::real {

namespace {

// Window features of a popup, parsed once into a name-to-text map that the getters look names up
// in. Names must match exactly, and of two entries with the same name the later one wins.
class features : public com_object<notimpl_ICoreWebView2WindowFeatures> {
 public:
  explicit features(const json& list) {
    for (const auto& item : list.items()) {
      const std::string& f = item.str();
      // An entry without "=" counts as switched on: "width=300" stores width as 300, while a bare
      // "toolbar" stores toolbar as yes.
      std::size_t eq = f.find('=');
      std::string key = f.substr(0, eq), value = eq == std::string::npos ? "yes" : f.substr(eq + 1);
      values_[key] = value;
    }
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2WindowFeatures});
  }
  // One coordinate is enough here, and the getter of the missing one then answers 0. Size works
  // the same way.
  HRESULT STDMETHODCALLTYPE get_HasPosition(BOOL* v) override { return out_value<BOOL>(has("left") || has("top"), v); }
  HRESULT STDMETHODCALLTYPE get_HasSize(BOOL* v) override { return out_value<BOOL>(has("width") || has("height"), v); }
  HRESULT STDMETHODCALLTYPE get_Left(UINT32* v) override { return out_value(number("left"), v); }
  HRESULT STDMETHODCALLTYPE get_Top(UINT32* v) override { return out_value(number("top"), v); }
  HRESULT STDMETHODCALLTYPE get_Height(UINT32* v) override { return out_value(number("height"), v); }
  HRESULT STDMETHODCALLTYPE get_Width(UINT32* v) override { return out_value(number("width"), v); }
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayMenuBar(BOOL* v) override { return shown("menubar", v); }
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayStatus(BOOL* v) override { return shown("status", v); }
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayToolbar(BOOL* v) override { return shown("toolbar", v); }
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayScrollBars(BOOL* v) override { return shown("scrollbars", v); }

 private:
  bool has(const char* k) const { return values_.count(k) != 0; }
  UINT32 number(const char* k) const {
    auto it = values_.find(k);
    // Reads leading decimal digits and ignores what follows, so "300px" gives 300 and text without
    // a number gives 0.
    return it == values_.end() ? 0 : static_cast<UINT32>(std::strtoul(it->second.c_str(), nullptr, 10));
  }
  HRESULT shown(const char* k, BOOL* v) {
    // An explicit entry decides first, whatever else is given. An empty list shows every bar,
    // "width=300" alone hides them all, and "width=300" with "toolbar" shows just the toolbar.
    auto it = values_.find(k);
    // A popup with a size or position and no word about a bar has none.
    bool on = it != values_.end() ? (it->second == "yes" || it->second == "1" || it->second == "true")
                                  : !(has("width") || has("height") || has("left") || has("top"));
    return out_value<BOOL>(on, v);
  }
  std::map<std::string, std::string> values_;
};

// What a popup's session heard before a page took it (its first document request, paused).
struct held_events {
  std::mutex mutex;
  std::vector<std::pair<std::string, json>> list;
  std::string first_url;  // the document request it was opened with, dropped (browser side)
  std::vector<std::pair<std::string, json>> take() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::move(list);
  }
  std::string url() {
    std::lock_guard<std::mutex> lock(mutex);
    return first_url;
  }
};

void close_target(vorlix::cdp::connection* c, const std::string& target) {
  json params = json::make_object();
  params.set("targetId", json::from_string(target));
  c->send("Target.closeTarget", params);
}

class popup_request : public new_window_args {
 public:
  popup_request(std::shared_ptr<page> opener, std::string target, std::string session,
                std::shared_ptr<held_events> held, std::wstring uri, bool user, std::wstring name,
                const json& feature_list)
      : new_window_args(std::move(uri), user, std::move(name), make<features>(feature_list)),
        opener_(std::move(opener)), target_(std::move(target)), session_(std::move(session)),
        held_(std::move(held)) {}

 private:
  void on_complete() override {
    webview_record* r = record_of_view(new_window());
    if (r && r->real && !r->closed) {
      hand_over(*r);
    } else if (handled() || new_window()) {
      opener_->connection()->unlisten(session_);
      close_target(opener_->connection(), target_);
    } else {
      leave_to_browser();
    }
  }

  void leave_to_browser() {
    vorlix::cdp::connection* c = opener_->connection();
    c->unlisten(session_);
    c->send("Fetch.disable", json::make_object(), session_);
    std::string url = held_->url();
    if (!url.empty()) {
      json go = json::make_object();
      go.set("url", json::from_string(url));
      c->send("Page.navigate", go, session_);
    }
    resume_waiting(c, session_);
  }

  // The given web view gives up its own blank page for the popup's, which has not loaded yet.
  void hand_over(webview_record& r) {
    std::shared_ptr<page> old = r.real;
    RECT bounds = old->bounds();
    old->close();
    std::string error;
    std::shared_ptr<page> adopted = page::adopt(r, target_, session_, &error);
    if (!adopted) {
      std::fprintf(stderr, "standin: popup not adopted: %s\n", error.c_str());
      opener_->connection()->unlisten(session_);
      close_target(opener_->connection(), target_);
      r.real = old;
      return;
    }
    r.real = adopted;
    adopted->set_bounds(bounds);
    if (r.visible) adopted->set_visible(true);
    UINT64 id = 0;
    if (r.live_view && uri() != L"about:blank" && !uri().empty()) {
      id = r.live_view->record_navigation(uri(), COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, user());
      popup_navigation_started(r, id);
    }
    // The popup's first document request, dropped when it came, is made again once the
    // scripts are in; one that has not come yet goes through the page's own gate.
    adopted->replay(held_->take());
    bool request_held = !held_->url().empty();
    // Only what had completed by put_NewWindow runs in the first document.
    auto waiting = std::make_shared<int>(1);
    std::weak_ptr<page> weak = adopted;
    std::string url = utf8(uri());
    auto answered = [weak, waiting, id, url, request_held](HRESULT, const std::string&) {
      if (--*waiting > 0) return;
      std::shared_ptr<page> p = weak.lock();
      if (p && !p->closed() && id && request_held) p->load_fresh(id, url);
    };
    // Not asked for yet: it comes through the page's own gate.
    if (id && !request_held) adopted->expect_navigation(id);
    for (const auto& s : r.scripts) {
      if (s.removed) continue;
      if (std::find(r.popup.scripts.begin(), r.popup.scripts.end(), s.id) == r.popup.scripts.end()) {
        adopted->add_later(s.id, s.code);
        continue;
      }
      ++*waiting;
      adopted->add_script(s.id, s.code, answered);
    }
    answered(S_OK, {});
  }

  std::shared_ptr<page> opener_;
  std::string target_;
  std::string session_;
  std::shared_ptr<held_events> held_;
};

// window.open calls seen on each page, waiting for their target (UI thread only).
std::map<const page*, std::deque<json>>& opens() {
  static auto* m = new std::map<const page*, std::deque<json>>();
  return *m;
}

void on_popup(page& p, const std::string& method, const json& params) {
  if (method == "Page.windowOpen") {
    opens()[&p].push_back(params);
    return;
  }
  if (method != "Target.attachedToTarget") return;
  const json& info = params["targetInfo"];
  if (info["openerId"].str() != p.target() || info["type"].str() != "page") return;
  json open;
  auto& waiting = opens()[&p];
  if (!waiting.empty()) {
    open = waiting.front();
    waiting.pop_front();
  }
  std::string url = open.has("url") ? open["url"].str() : info["url"].str();
  // Set up while it waits on start, then run, un-navigated, its first document request
  // held for the host.
  vorlix::cdp::connection* c = p.connection();
  std::string session = params["sessionId"].str();
  auto held = std::make_shared<held_events>();
  const std::string popup_target = info["targetId"].str();
  c->listen(session, [held, c, session, popup_target](const std::string& method, const json& event) {
    if (method == "Fetch.requestPaused") {
      // While a document request is held the popup's renderer takes no command, so the host
      // could not add its scripts: the request is dropped before it goes out (the window
      // stays un-navigated) and made again once they are in.
      json go = json::make_object();
      go.set("requestId", event["requestId"]);
      bool document = event["frameId"].str() == popup_target && event["resourceType"].str() == "Document";
      if (document) go.set("errorReason", json::from_string("Aborted"));
      c->send(document ? "Fetch.failRequest" : "Fetch.continueRequest", go, session);
      if (!document) return;
      std::lock_guard<std::mutex> lock(held->mutex);
      held->first_url = event["request"]["url"].str();
      return;
    }
    std::lock_guard<std::mutex> lock(held->mutex);
    held->list.emplace_back(method, event);
  });
  for (auto& [command, setup] : setup_commands()) c->send(command, setup, session);
  c->send("Runtime.runIfWaitingForDebugger", json::make_object(), session);
  view* v = p.record().live_view;
  std::shared_ptr<page> self = p.shared_from_this();
  ComPtr<popup_request> args = make<popup_request>(self, info["targetId"].str(), session, held,
                                                   wide(from_browser(url)),
                                                   open["userGesture"].boolean(), wide(open["windowName"].str()),
                                                   open["windowFeatures"]);
  args->keep_alive();
  if (v) {
    ComPtr<view> keep(v);
    v->note("NewWindowRequested");
    v->NewWindowRequested_.raise(static_cast<ICoreWebView2*>(v),
                                 static_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args.Get()));
  }
  args->handlers_done();
}

const bool registered = (page::add_feature("Page.windowOpen", on_popup), page::add_feature("Target.attachedToTarget", on_popup), true);

}  // namespace

}  // namespace vorlix::standin::real
