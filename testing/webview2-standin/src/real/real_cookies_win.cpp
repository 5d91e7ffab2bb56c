// The cookie manager of a real page: the cookies of its browser context, through the
// page's session (Network.getCookies / setCookie / deleteCookies).
#include <deque>

#include "cookie_objects.h"
#include "objects.h"
#include "real_page_win.h"

namespace vorlix::standin::real {

namespace {

// Anything but the exact texts "Strict" and "None", a missing attribute included, counts as Lax.
COREWEBVIEW2_COOKIE_SAME_SITE_KIND same_site_of(const std::string& s) {
  if (s == "Strict") return COREWEBVIEW2_COOKIE_SAME_SITE_KIND_STRICT;
  if (s == "None") return COREWEBVIEW2_COOKIE_SAME_SITE_KIND_NONE;
  return COREWEBVIEW2_COOKIE_SAME_SITE_KIND_LAX;
}

// The way back from same_site_of(), with the same fallback: a kind outside the enumeration is sent
// as "Lax".
const char* same_site_name(COREWEBVIEW2_COOKIE_SAME_SITE_KIND k) {
  switch (k) {
    case COREWEBVIEW2_COOKIE_SAME_SITE_KIND_STRICT: return "Strict";
    case COREWEBVIEW2_COOKIE_SAME_SITE_KIND_NONE: return "None";
    default: return "Lax";
  }
}

// Turns the SDK's cookie calls into Network commands that wait in queue_ and go out one by one.
// The page owns its manager through cookies_, so the manager holds the page only weakly; a strong
// pointer would keep both alive for good.
class manager : public com_object<notimpl_ICoreWebView2CookieManager> {
 public:
  explicit manager(std::weak_ptr<page> p) : page_(std::move(p)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2CookieManager});
  }
  HRESULT STDMETHODCALLTYPE CreateCookie(LPCWSTR name, LPCWSTR value, LPCWSTR domain, LPCWSTR path,
                                         ICoreWebView2Cookie** out) override {
    // Creating and copying cookies does not touch page_, so neither asks whether the page is still
    // open.
    return cookie_manager()->CreateCookie(name, value, domain, path, out);
  }
  HRESULT STDMETHODCALLTYPE CopyCookie(ICoreWebView2Cookie* from, ICoreWebView2Cookie** out) override {
    return cookie_manager()->CopyCookie(from, out);
  }
  HRESULT STDMETHODCALLTYPE GetCookies(LPCWSTR uri, ICoreWebView2GetCookiesCompletedHandler* handler) override {
    if (!handler) return E_POINTER;
    std::shared_ptr<page> p = page_.lock();
    if (!p || p->closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    // The answer comes after this method has returned, so the lambda holds its own reference to
    // the handler.
    ComPtr<ICoreWebView2GetCookiesCompletedHandler> h(handler);
    // A null and an empty uri mean the same: all cookies, through Network.getAllCookies.
    std::string url = uri ? utf8(uri) : std::string();
    json params = json::make_object();
    const char* method = "Network.getAllCookies";
    if (!url.empty()) {
      json urls = json::make_array();
      urls.push(json::from_string(to_browser(url)));
      params.set("urls", urls);
      method = "Network.getCookies";
    }
    enqueue(method, params, [h](bool ok, const json& answer) {
      if (!ok) {
        // A failed command still completes the handler, with an error and no list.
        h->Invoke(E_FAIL, nullptr);
        return;
      }
      std::vector<cookie_data> found;
      for (const auto& c : answer["cookies"].items()) {
        cookie_data d;
        d.name = wide(c["name"].str());
        d.value = wide(c["value"].str());
        d.domain = wide(c["domain"].str());
        d.path = wide(c["path"].str());
        d.session = c["session"].boolean();
        // Session cookies get -1 whatever the browser reports; others keep the browser's time in
        // seconds since 1970.
        d.expires = d.session ? -1 : c["expires"].number();
        d.http_only = c["httpOnly"].boolean();
        d.secure = c["secure"].boolean();
        d.same_site = same_site_of(c["sameSite"].str());
        found.push_back(d);
      }
      ComPtr<ICoreWebView2CookieList> list = make_cookie_list(std::move(found));
      h->Invoke(S_OK, list.Get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddOrUpdateCookie(ICoreWebView2Cookie* c) override {
    cookie_data d;
    // A name and a domain are required, while an empty value is accepted.
    if (!read_cookie(c, d) || d.name.empty() || d.domain.empty()) return E_INVALIDARG;
    json params = json::make_object();
    params.set("name", json::from_string(utf8(d.name)));
    params.set("value", json::from_string(utf8(d.value)));
    params.set("domain", json::from_string(utf8(d.domain)));
    params.set("path", json::from_string(d.path.empty() ? "/" : utf8(d.path)));
    params.set("secure", json::from_bool(d.secure != FALSE));
    params.set("httpOnly", json::from_bool(d.http_only != FALSE));
    params.set("sameSite", json::from_string(same_site_name(d.same_site)));
    // Without "expires" the browser makes a session cookie, so the field is sent only for a cookie
    // that has an end.
    if (!d.session) params.set("expires", json::from_number(d.expires));
    // S_OK means the command was queued; the browser's own verdict is not reported, as send()
    // passes no completion.
    return send("Network.setCookie", params);
  }
  HRESULT STDMETHODCALLTYPE DeleteCookie(ICoreWebView2Cookie* c) override {
    cookie_data d;
    if (!read_cookie(c, d)) return E_INVALIDARG;
    // The pointers into d need to last only for this call, which converts them to UTF-8 before it
    // returns.
    return DeleteCookiesWithDomainAndPath(d.name.c_str(), d.domain.c_str(), d.path.c_str());
  }
  HRESULT STDMETHODCALLTYPE DeleteCookies(LPCWSTR name, LPCWSTR uri) override {
    json params = json::make_object();
    params.set("name", json::from_string(utf8(name)));
    params.set("url", json::from_string(to_browser(utf8(uri))));
    return send("Network.deleteCookies", params);
  }
  HRESULT STDMETHODCALLTYPE DeleteCookiesWithDomainAndPath(LPCWSTR name, LPCWSTR domain, LPCWSTR path) override {
    json params = json::make_object();
    params.set("name", json::from_string(utf8(name)));
    params.set("domain", json::from_string(utf8(domain)));
    // With the path left out, cookies of this name and domain are deleted whatever their path.
    if (path && *path) params.set("path", json::from_string(utf8(path)));
    return send("Network.deleteCookies", params);
  }
  HRESULT STDMETHODCALLTYPE DeleteAllCookies() override { return send("Network.clearBrowserCookies", json::make_object()); }

 private:
  HRESULT send(const char* method, json params) {
    std::shared_ptr<page> p = page_.lock();
    if (!p || p->closed()) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    enqueue(method, std::move(params), {});
    return S_OK;
  }
  // One operation at a time: the browser's cookie commands overlap otherwise (a delete
  // still reading the store when the next read comes), and the SDK's calls are ordered.
  void enqueue(const char* method, json params, std::function<void(bool, const json&)> done) {
    // For example, AddOrUpdateCookie on an idle manager is sent at once and sets busy_; a
    // GetCookies right after it waits here until the first answer calls next(), and so sees the
    // new cookie.
    queue_.push_back({method, std::move(params), std::move(done)});
    if (!busy_) next();
  }
  void next() {
    std::shared_ptr<page> p = page_.lock();
    if (queue_.empty() || !p || p->closed()) {
      busy_ = false;
      return;
    }
    // Set before the command goes out and kept while done runs, so a call made from a completion
    // handler only joins the queue; the next() after done picks it up.
    busy_ = true;
    op o = std::move(queue_.front());
    queue_.pop_front();
    // Keeps the manager alive until the answer, even if the host drops its last reference
    // meanwhile.
    ComPtr<manager> self(this);
    p->command(o.method, std::move(o.params), [self, done = std::move(o.done)](bool ok, const json& answer) {
      if (done) done(ok, answer);
      self->next();
    });
  }
  // The method is kept as a bare pointer, so it must be a string literal or otherwise outlive the
  // queue.
  struct op {
    const char* method;
    json params;
    std::function<void(bool, const json&)> done;
  };
  std::deque<op> queue_;
  bool busy_ = false;
  std::weak_ptr<page> page_;
};

}  // namespace

// Made on first use and then reused, so all calls share one queue. The returned pointer is
// borrowed: cookies_ holds the reference, and a caller that keeps it must add its own.
ICoreWebView2CookieManager* page::cookie_manager() {
  if (!cookies_) {
    ComPtr<manager> m = make<manager>(weak_from_this());
    cookies_ = m;
  }
  return cookies_.Get();
}

}  // namespace vorlix::standin::real
