// New windows of a real page: window.open (Page.windowOpen, then Target.targetCreated with
// this page as opener) raises NewWindowRequested. The host's answer decides: a web view
// given with put_NewWindow takes the popup's target (opener and all) and loads the URL
// there with its own scripts; Handled without one closes the popup; neither leaves it to
// the browser.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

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

void close_target(vorlix::cdp::connection* c, const std::string& target) {
  json params = json::make_object();
  params.set("targetId", json::from_string(target));
  c->send("Target.closeTarget", params);
}

// Holds the opener by shared pointer, because the popup may have to be closed over the opener's
// connection after the event was raised.
class popup_request : public new_window_args {
 public:
  popup_request(std::shared_ptr<page> opener, std::string target, std::wstring uri, bool user, std::wstring name,
                const json& feature_list)
      : new_window_args(std::move(uri), user, std::move(name), make<features>(feature_list)),
        opener_(std::move(opener)), target_(std::move(target)) {}

 private:
  void on_complete() override {
    // An open view with a real page wins even if the host also set Handled. A view that is closed,
    // unknown or without a real page cannot take the popup, so the popup is closed instead.
    webview_record* r = record_of_view(new_window());
    if (r && r->real && !r->closed) {
      hand_over(*r);
    } else if (handled() || new_window()) {
      close_target(opener_->connection(), target_);
    }
  }

  // The given web view gives up its own blank page for the popup's.
  void hand_over(webview_record& r) {
    // Keeps the old page alive past close(), so the record can point to it again if the adoption
    // fails. The bounds are read before closing.
    std::shared_ptr<page> old = r.real;
    RECT bounds = old->bounds();
    old->close();
    std::string error;
    std::shared_ptr<page> adopted = page::adopt(r, target_, &error);
    if (!adopted) {
      std::fprintf(stderr, "standin: popup not adopted: %s\n", error.c_str());
      r.real = old;
      return;
    }
    r.real = adopted;
    // Scripts keep the ids the host was given, so a later removal by id still finds them. Removed
    // ones are not carried over.
    for (const auto& s : r.scripts)
      if (!s.removed) adopted->add_script(s.id, s.code, {});
    adopted->set_bounds(bounds);
    if (r.visible) adopted->set_visible(true);
    if (r.live_view && uri() != L"about:blank" && !uri().empty()) {
      // Loaded once more, now with the host's scripts in place.
      UINT64 id = r.live_view->record_navigation(uri(), COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, false);
      adopted->navigate(id, utf8(uri()));
    }
  }

  std::shared_ptr<page> opener_;
  std::string target_;
};

// window.open calls seen on each page, waiting for their target (UI thread only).
std::map<const page*, std::deque<json>>& opens() {
  static auto* m = new std::map<const page*, std::deque<json>>();
  return *m;
}

// Pairs two browser events in order of arrival: after opens A and B, the first created target
// takes A's features and the second takes B's.
void on_popup(page& p, const std::string& method, const json& params) {
  if (method == "Page.windowOpen") {
    opens()[&p].push_back(params);
    return;
  }
  if (method != "Target.targetCreated") return;
  const json& info = params["targetInfo"];
  // Targets of other openers and targets that are not pages must leave before the queue is
  // touched, or they would use up an entry meant for a real popup.
  if (info["openerId"].str() != p.target() || info["type"].str() != "page") return;
  json open;
  auto& waiting = opens()[&p];
  if (!waiting.empty()) {
    open = waiting.front();
    waiting.pop_front();
  }
  // With no recorded window.open, the URL comes from the target itself.
  std::string url = open.has("url") ? open["url"].str() : info["url"].str();
  view* v = p.record().live_view;
  std::shared_ptr<page> self = p.shared_from_this();
  ComPtr<popup_request> args = make<popup_request>(self, info["targetId"].str(), wide(from_browser(url)),
                                                   open["userGesture"].boolean(), wide(open["windowName"].str()),
                                                   open["windowFeatures"]);
  args->keep_alive();
  if (v) {
    // A handler may release the last outside reference to the view, so one is held until the raise
    // returns.
    ComPtr<view> keep(v);
    v->note("NewWindowRequested");
    v->NewWindowRequested_.raise(static_cast<ICoreWebView2*>(v),
                                 static_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args.Get()));
  }
  args->handlers_done();
}

// The comma expression registers the one handler for both events during static initialization; its
// final true is just the initializer's value.
const bool registered = (page::add_feature("Page.windowOpen", on_popup), page::add_feature("Target.targetCreated", on_popup), true);

}  // namespace

}  // namespace vorlix::standin::real
