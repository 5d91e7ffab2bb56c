// The cookie store every web view of the process shares, its manager, and the "cookies" /
// "setCookie" requests that read it or add to it as a page would.
#include "loop.h"
#include "objects.h"
#include "cookie_objects.h"
#include "raised.h"

namespace vorlix::standin {

namespace {

// Allocated on first use and not deleted here, so no static destructor takes it away while the
// process is ending. Callers get a reference to the live vector and must copy out what they want
// to keep past a later change.
std::vector<cookie_data>& store() {
  static auto* s = new std::vector<cookie_data>();
  return *s;
}

// How the next GetCookies calls go, one outcome each: "ok", "fail" (the call returns
// E_FAIL), "error" (the completion carries E_FAIL and no list). Then "ok" again.
std::vector<std::string>& get_outcomes() {
  static auto* o = new std::vector<std::string>();
  return *o;
}

// Takes outcomes first in, first out, and an empty queue means "ok". After {"error", "fail"} the
// first GetCookies posts E_FAIL to its handler, the second returns E_FAIL itself, and the third
// succeeds.
std::string next_get_outcome() {
  auto& o = get_outcomes();
  if (o.empty()) return "ok";
  std::string first = o.front();
  o.erase(o.begin());
  return first;
}

// Each object owns its copy of the data, so a put_ method changes this object alone. The store
// sees the change once the object goes through AddOrUpdateCookie.
class cookie : public com_object<notimpl_ICoreWebView2Cookie> {
 public:
  explicit cookie(cookie_data d) : d_(std::move(d)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2Cookie});
  }
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* v) override { return out_string(d_.name, v); }
  HRESULT STDMETHODCALLTYPE get_Value(LPWSTR* v) override { return out_string(d_.value, v); }
  HRESULT STDMETHODCALLTYPE put_Value(LPCWSTR v) override {
    d_.value = v ? v : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Domain(LPWSTR* v) override { return out_string(d_.domain, v); }
  HRESULT STDMETHODCALLTYPE get_Path(LPWSTR* v) override { return out_string(d_.path, v); }
  HRESULT STDMETHODCALLTYPE get_Expires(double* v) override { return out_value(d_.expires, v); }
  HRESULT STDMETHODCALLTYPE put_Expires(double v) override {
    d_.expires = v;
    // Setting an expiry turns a session cookie into a lasting one: get_IsSession then answers
    // false and cookie_json gives the number.
    d_.session = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsHttpOnly(BOOL* v) override { return out_value(d_.http_only, v); }
  HRESULT STDMETHODCALLTYPE put_IsHttpOnly(BOOL v) override {
    d_.http_only = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_SameSite(COREWEBVIEW2_COOKIE_SAME_SITE_KIND* v) override { return out_value(d_.same_site, v); }
  HRESULT STDMETHODCALLTYPE put_SameSite(COREWEBVIEW2_COOKIE_SAME_SITE_KIND v) override {
    d_.same_site = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsSecure(BOOL* v) override { return out_value(d_.secure, v); }
  HRESULT STDMETHODCALLTYPE put_IsSecure(BOOL v) override {
    d_.secure = v;
    return S_OK;
  }
  // session is a C++ bool while the caller's slot is a BOOL, so the type is named instead of left
  // to deduction.
  HRESULT STDMETHODCALLTYPE get_IsSession(BOOL* v) override { return out_value<BOOL>(d_.session, v); }
  const cookie_data& data() const { return d_; }

 private:
  cookie_data d_;
};

// A fixed copy of the cookies found. GetValueAtIndex makes a new cookie object at each call, so
// two reads of one index give separate objects, and editing either touches neither the list nor
// the store.
class cookie_list : public com_object<notimpl_ICoreWebView2CookieList> {
 public:
  explicit cookie_list(std::vector<cookie_data> items) : items_(std::move(items)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2CookieList});
  }
  HRESULT STDMETHODCALLTYPE get_Count(UINT32* v) override { return out_value(static_cast<UINT32>(items_.size()), v); }
  HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 i, ICoreWebView2Cookie** v) override {
    if (i >= items_.size()) return E_INVALIDARG;
    ComPtr<cookie> c = make<cookie>(items_[i]);
    return out_object<ICoreWebView2Cookie>(c.Get(), v);
  }

 private:
  std::vector<cookie_data> items_;
};

// Reads back the data of a cookie (any object answering the getters).
bool data_of(ICoreWebView2Cookie* c, cookie_data& out) {
  if (!c) return false;
  // All four start null because the && chain below stops at the first getter that fails; the
  // strings not reached must still be valid to pass to CoTaskMemFree.
  LPWSTR name = nullptr, value = nullptr, domain = nullptr, path = nullptr;
  bool ok = SUCCEEDED(c->get_Name(&name)) && SUCCEEDED(c->get_Value(&value)) && SUCCEEDED(c->get_Domain(&domain)) &&
            SUCCEEDED(c->get_Path(&path));
  if (ok) {
    out.name = name ? name : L"";
    out.value = value ? value : L"";
    out.domain = domain ? domain : L"";
    out.path = path ? path : L"";
    // The COM getter writes a BOOL, so it needs a local before the bool field is set. The results
    // of this group are not checked: the four text getters alone decide whether the read
    // succeeded.
    BOOL session = TRUE;
    c->get_Expires(&out.expires);
    c->get_IsSession(&session);
    out.session = session != FALSE;
    c->get_IsHttpOnly(&out.http_only);
    c->get_IsSecure(&out.secure);
    c->get_SameSite(&out.same_site);
  }
  // By COM convention the caller owns the returned strings, so they are freed on both the good and
  // the failed path. CoTaskMemFree ignores null.
  for (LPWSTR s : {name, value, domain, path}) CoTaskMemFree(s);
  return ok;
}

// Takes a copy and lowers it one character at a time. Schemes, hosts and domains are compared this
// way; names and paths stay case-sensitive.
std::wstring lower(std::wstring s) {
  for (auto& ch : s) ch = static_cast<wchar_t>(towlower(ch));
  return s;
}

// Host, path and scheme of a URL, enough for cookie matching.
bool split_url(const std::wstring& url, std::wstring& scheme, std::wstring& host, std::wstring& path) {
  std::size_t colon = url.find(L"://");
  if (colon == std::wstring::npos) return false;
  scheme = lower(url.substr(0, colon));
  std::size_t start = colon + 3;
  // A query or fragment may follow the host directly, so any of the three characters ends it.
  std::size_t slash = url.find_first_of(L"/?#", start);
  host = lower(url.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start));
  // User info goes before the port because it may hold a colon itself: "u:p@Host:80", already
  // lowered, first loses "u:p@" and then ":80", leaving "host".
  if (std::size_t at = host.rfind(L'@'); at != std::wstring::npos) host.erase(0, at + 1);
  if (std::size_t port = host.find(L':'); port != std::wstring::npos) host.resize(port);
  // Without a slash right after the host the path is the root. Otherwise it runs up to the query
  // or fragment: "/a/b?x=1" gives "/a/b". When neither is present the length is a huge number,
  // which substr cuts to the end of the text.
  path = slash == std::wstring::npos || url[slash] != L'/' ? L"/" : url.substr(slash, url.find_first_of(L"?#", slash) - slash);
  return true;
}

// An address that split_url cannot take apart, the empty one included, matches no cookie. Callers
// that want "no address" to mean all cookies must test for it first, as GetCookies does.
bool matches(const cookie_data& c, const std::wstring& url) {
  std::wstring scheme, host, path;
  if (!split_url(url, scheme, host, path)) return false;
  std::wstring domain = lower(c.domain);
  bool domain_ok;
  if (!domain.empty() && domain[0] == L'.') {
    std::wstring bare = domain.substr(1);
    // A leading dot admits the bare host and its subdomains: ".a.com" takes "a.com" and "x.a.com",
    // but not "xxa.com", whose last six characters are "xa.com". The size test comes first so that
    // the subtraction cannot wrap around.
    domain_ok = host == bare || (host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0);
  } else {
    domain_ok = host == domain;
  }
  if (!domain_ok) return false;
  // The cookie's path must be the beginning of the address's path. A cookie path of "/" passes
  // every time, since split_url returns paths that begin with a slash.
  if (path.compare(0, c.path.size(), c.path) != 0) return false;
  // split_url has already lowered the scheme, so a plain comparison is enough here.
  return !c.secure || scheme == L"https";
}

// What makes two cookies the same one for replacing and deleting: value, expiry and flags play no
// part. The dot counts, so ".a.com" and "a.com" are separate cookies.
bool same_key(const cookie_data& a, const cookie_data& b) {
  return a.name == b.name && lower(a.domain) == lower(b.domain) && a.path == b.path;
}

// Holds no cookies of its own; the methods work on store(). CreateCookie and CopyCookie only build
// loose objects, which reach the store through AddOrUpdateCookie.
class manager : public com_object<notimpl_ICoreWebView2CookieManager> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2CookieManager});
  }
  HRESULT STDMETHODCALLTYPE CreateCookie(LPCWSTR name, LPCWSTR value, LPCWSTR domain, LPCWSTR path,
                                         ICoreWebView2Cookie** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Name and domain are required, while a null value or path becomes empty text. *out is already
    // null here, so a refused call leaves no stale pointer behind.
    if (!name || !*name || !domain || !*domain) return E_INVALIDARG;
    cookie_data d;
    d.name = name;
    d.value = value ? value : L"";
    d.domain = domain;
    d.path = path ? path : L"";
    ComPtr<cookie> c = make<cookie>(d);
    return out_object<ICoreWebView2Cookie>(c.Get(), out);
  }
  HRESULT STDMETHODCALLTYPE CopyCookie(ICoreWebView2Cookie* from, ICoreWebView2Cookie** out) override {
    cookie_data d;
    if (!data_of(from, d)) return E_INVALIDARG;
    ComPtr<cookie> c = make<cookie>(d);
    return out_object<ICoreWebView2Cookie>(c.Get(), out);
  }
  HRESULT STDMETHODCALLTYPE GetCookies(LPCWSTR uri, ICoreWebView2GetCookiesCompletedHandler* handler) override {
    if (!handler) return E_POINTER;
    // Taken after the handler check, so a call refused for a null handler does not use up a queued
    // outcome.
    std::string outcome = next_get_outcome();
    if (outcome == "fail") return E_FAIL;
    if (outcome == "error") {
      ComPtr<ICoreWebView2GetCookiesCompletedHandler> h(handler);
      loop::post([h] { h->Invoke(E_FAIL, nullptr); });
      return S_OK;
    }
    std::wstring url = uri ? uri : L"";
    // The matches are copied at the time of the call. Cookies added or deleted before the posted
    // completion runs do not change what the handler receives.
    std::vector<cookie_data> found;
    // A null or empty uri selects the whole store without going through matches().
    for (const auto& c : store())
      if (url.empty() || matches(c, url)) found.push_back(c);
    ComPtr<ICoreWebView2GetCookiesCompletedHandler> h(handler);
    loop::post([h, found] {
      ComPtr<cookie_list> list = make<cookie_list>(found);
      h->Invoke(S_OK, list.Get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddOrUpdateCookie(ICoreWebView2Cookie* c) override {
    cookie_data d;
    if (!data_of(c, d) || d.name.empty() || d.domain.empty()) return E_INVALIDARG;
    // The browser keeps an empty path as the root.
    if (d.path.empty()) d.path = L"/";
    for (auto& existing : store())
      if (same_key(existing, d)) {
        // Overwriting in place keeps the cookie's position, so listings stay in the order of first
        // insertion. All fields are replaced, not just the value.
        existing = d;
        return S_OK;
      }
    store().push_back(d);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DeleteCookie(ICoreWebView2Cookie* c) override {
    cookie_data d;
    if (!data_of(c, d)) return E_INVALIDARG;
    // Deleting a cookie that is not stored still returns S_OK; the value and flags of the object
    // passed in do not matter.
    erase([&](const cookie_data& x) { return same_key(x, d); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DeleteCookies(LPCWSTR name, LPCWSTR uri) override {
    std::wstring n = name ? name : L"", url = uri ? uri : L"";
    // The address is judged by matches(), so a null or empty uri deletes nothing, unlike in
    // GetCookies where it selects everything.
    erase([&](const cookie_data& x) { return x.name == n && matches(x, url); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DeleteCookiesWithDomainAndPath(LPCWSTR name, LPCWSTR domain, LPCWSTR path) override {
    std::wstring n = name ? name : L"", d = lower(domain ? domain : L""), p = path ? path : L"";
    // The domain is compared whole, its leading dot included, with no subdomain matching. An empty
    // path stands for any path.
    erase([&](const cookie_data& x) { return x.name == n && lower(x.domain) == d && (p.empty() || x.path == p); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DeleteAllCookies() override {
    store().clear();
    return S_OK;
  }

 private:
  template <class P>
  void erase(P pred) {
    auto& s = store();
    // Erasing from a vector invalidates the iterator, so the loop goes on from the one erase
    // returns and steps forward only when the item is kept.
    for (auto it = s.begin(); it != s.end();) it = pred(*it) ? s.erase(it) : it + 1;
  }
};

json::value cookie_json(const cookie_data& c) {
  static const char* same_site[] = {"none", "lax", "strict"};
  json::value v = json::value::make_object();
  v.set("name", str_value(c.name));
  v.set("value", str_value(c.value));
  v.set("domain", str_value(c.domain));
  v.set("path", str_value(c.path));
  // A session cookie gets an empty JSON value here instead of its -1.
  v.set("expires", c.session ? json::value() : json::value::from_number(c.expires));
  v.set("secure", flag_value(c.secure != FALSE));
  v.set("httpOnly", flag_value(c.http_only != FALSE));
  // The table is indexed by the enum value (none 0, lax 1, strict 2). put_SameSite stores any
  // number it is given, so the range is tested before the lookup.
  v.set("sameSite", str_value(c.same_site >= 0 && c.same_site <= 2 ? same_site[c.same_site] : "?"));
  return v;
}

}  // namespace

ComPtr<ICoreWebView2Cookie> make_cookie(const cookie_data& d) {
  ComPtr<cookie> c = make<cookie>(d);
  // The returned pointer takes its own reference before c gives up the one it holds, so the object
  // outlives this function.
  return ComPtr<ICoreWebView2Cookie>(c.Get());
}

ComPtr<ICoreWebView2CookieList> make_cookie_list(std::vector<cookie_data> items) {
  ComPtr<cookie_list> l = make<cookie_list>(std::move(items));
  return ComPtr<ICoreWebView2CookieList>(l.Get());
}

bool read_cookie(ICoreWebView2Cookie* c, cookie_data& out) { return data_of(c, out); }

namespace {
manager* shared_manager = nullptr;  // one reference kept until the unload
}  // namespace

// Created on first use and returned without an added reference: a caller that keeps the pointer
// must take its own. After drop_cookie_manager the next call makes a new manager over the same
// store.
ICoreWebView2CookieManager* cookie_manager() {
  if (!shared_manager) shared_manager = new manager();
  return shared_manager;
}

// Gives up just the reference held here, so a manager the host still holds lives on. The pointer
// is cleared so that a second call does nothing.
void drop_cookie_manager() {
  if (shared_manager) shared_manager->Release();
  shared_manager = nullptr;
}

// Returns true once the request was one of its own and reply has been called, errors included.
// False means reply was not touched and another handler may take the request.
bool handle_cookie_request(const std::string& op, const json::value& req, const reply_fn& reply) {
  if (op == "cookies") {
    json::value list = json::value::make_array();
    for (const auto& c : store()) list.push(cookie_json(c));
    json::value a = ok_answer();
    a.set("cookies", list);
    reply(a.dump());
    return true;
  }
  if (op == "cookieOutcomes") {
    // A new script replaces what is left of the old one instead of adding to it.
    get_outcomes().clear();
    for (const auto& o : req["outcomes"].items()) get_outcomes().push_back(o.str());
    reply(ok_answer().dump());
    return true;
  }
  if (op == "setCookie") {
    cookie_data d;
    d.name = wstr(req["name"]);
    d.value = wstr(req["value"]);
    d.domain = wstr(req["domain"]);
    d.path = req.has("path") ? wstr(req["path"]) : L"/";
    if (req["expires"].is_number()) {
      d.expires = req["expires"].number();
      d.session = false;
    }
    d.secure = req["secure"].boolean();
    d.http_only = req["httpOnly"].boolean();
    // The result is cast straight to the enum, so the names must stand in enum order, as they do
    // in cookie_json.
    d.same_site = static_cast<COREWEBVIEW2_COOKIE_SAME_SITE_KIND>(enum_field(req["sameSite"], {"none", "lax", "strict"}, 1));
    // AddOrUpdateCookie would refuse these too, but only with an HRESULT; testing here lets the
    // answer say what is missing.
    if (d.name.empty() || d.domain.empty()) {
      reply(error_answer("cookie needs name and domain"));
      return true;
    }
    // Goes through the manager so that a page's cookie follows the same replace rule and root path
    // default as one set by the host.
    ComPtr<cookie> c = make<cookie>(d);
    if (FAILED(cookie_manager()->AddOrUpdateCookie(c.Get()))) {
      reply(error_answer("cookie refused"));
      return true;
    }
    reply(ok_answer().dump());
    return true;
  }
  return false;
}

}  // namespace vorlix::standin
