#include <webview2_sdk.h>
#include <wrl/client.h>

#include <vector>

#include "services/cookies/cookie_json.h"
#include "services/cookies/cookie_request.h"
#include "services/cookies/cookies_commands.h"
#include "text/text.h"
#include "platform/hresult_check.h"
#include "platform/win_strings.h"
#include "webview/detail/backends/com_object.h"
#include "wire/link.h"

namespace vorlix::services::cookies {

namespace {

using Microsoft::WRL::ComPtr;
using webview::detail::com_object;

// Each property is read separately, and a getter that fails leaves the default from the cookie
// struct. An unreadable expiry thus stays -1 and is later written as null.
cookie read_cookie(ICoreWebView2Cookie* c) {
  cookie out;
  out.name = text::com_string_to_utf8([&](LPWSTR* v) { return c->get_Name(v); });
  out.value = text::com_string_to_utf8([&](LPWSTR* v) { return c->get_Value(v); });
  out.domain = text::com_string_to_utf8([&](LPWSTR* v) { return c->get_Domain(v); });
  out.path = text::com_string_to_utf8([&](LPWSTR* v) { return c->get_Path(v); });
  double expires = -1;
  BOOL session = TRUE, secure = FALSE, http_only = FALSE;
  COREWEBVIEW2_COOKIE_SAME_SITE_KIND site = COREWEBVIEW2_COOKIE_SAME_SITE_KIND_NONE;
  if (SUCCEEDED(c->get_Expires(&expires))) out.expires = expires;
  if (SUCCEEDED(c->get_IsSession(&session))) out.session = session != FALSE;
  if (SUCCEEDED(c->get_IsSecure(&secure))) out.secure = secure != FALSE;
  if (SUCCEEDED(c->get_IsHttpOnly(&http_only))) out.http_only = http_only != FALSE;
  if (SUCCEEDED(c->get_SameSite(&site))) out.same_site_kind = static_cast<int>(site);
  return out;
}

// Owns a copy of the id because the completion can run after the function that started the call
// has returned.
class CookiesGetHandler final : public com_object<ICoreWebView2GetCookiesCompletedHandler> {
 public:
  explicit CookiesGetHandler(std::string id) : id_(std::move(id)) {}
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, ICoreWebView2CookieList* list) override {
    UINT32 count = 0;
    // The order matters: the list is tested for null before get_Count is called on it.
    if (FAILED(result) || !list || FAILED(list->get_Count(&count))) {
      wire::send_got(id_, get_failed_answer);
      return S_OK;
    }
    std::vector<std::string> objects;
    for (UINT32 i = 0; i < count; ++i) {
      ComPtr<ICoreWebView2Cookie> c;
      // An item that cannot be fetched is skipped, so the answer may hold fewer cookies than
      // count.
      if (SUCCEEDED(list->GetValueAtIndex(i, &c)) && c) objects.push_back(cookie_object(read_cookie(c.Get())));
    }
    wire::send_got(id_, cookies_answer(objects));
    return S_OK;
  }

 private:
  std::string id_;
};

// Keeps its own reference to the manager, since run_cookies releases its one on return while the
// deletions happen later, in the completion.
class CookiesDeleteHandler final : public com_object<ICoreWebView2GetCookiesCompletedHandler> {
 public:
  CookiesDeleteHandler(std::string id, delete_request what, ComPtr<ICoreWebView2CookieManager> manager)
      : id_(std::move(id)), what_(std::move(what)), manager_(std::move(manager)) {}
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, ICoreWebView2CookieList* list) override {
    UINT32 count = 0;
    if (FAILED(result) || !list || FAILED(list->get_Count(&count))) {
      wire::send_got(id_, get_failed_answer);
      return S_OK;
    }
    unsigned removed = 0;
    for (UINT32 i = 0; i < count; ++i) {
      ComPtr<ICoreWebView2Cookie> c;
      if (FAILED(list->GetValueAtIndex(i, &c)) || !c) continue;
      cookie k = read_cookie(c.Get());
      // Counts only the deletions the manager accepted. The domain must match exactly, so
      // "example.com" does not remove a cookie stored under ".example.com".
      if (what_.matches(k.name, k.domain, k.path) && SUCCEEDED(manager_->DeleteCookie(c.Get()))) ++removed;
    }
    wire::send_got(id_, removed_answer(removed));
    return S_OK;
  }

 private:
  std::string id_;
  delete_request what_;
  ComPtr<ICoreWebView2CookieManager> manager_;
};

ComPtr<ICoreWebView2CookieManager> manager_of(ICoreWebView2* webview) {
  ComPtr<ICoreWebView2_2> v2;
  ComPtr<ICoreWebView2CookieManager> manager;
  if (webview && SUCCEEDED(webview->QueryInterface(IID_PPV_ARGS(&v2))) && v2)
    platform::hr_ok(v2->get_CookieManager(&manager), "get_CookieManager");
  return manager;
}

void get(const std::string& id, const std::string& url, ICoreWebView2CookieManager* manager) {
  auto handler = webview::detail::make_com<CookiesGetHandler>(id);
  HRESULT hr = manager->GetCookies(text::utf8_to_utf16(url).c_str(), handler.Get());
  if (FAILED(hr)) wire::send_got(id, get_failed_answer);
}

std::string set(const set_request& s, ICoreWebView2CookieManager* manager) {
  ComPtr<ICoreWebView2Cookie> c;
  if (FAILED(manager->CreateCookie(text::utf8_to_utf16(s.name).c_str(), text::utf8_to_utf16(s.value).c_str(),
                                   text::utf8_to_utf16(s.domain).c_str(), text::utf8_to_utf16(s.path).c_str(), &c)))
    return invalid_cookie_answer;
  if (!c) return ok_answer;
  if (s.expires_seconds) platform::hr_ok(c->put_Expires(*s.expires_seconds), "put_Expires");
  platform::hr_ok(c->put_IsSecure(s.secure ? TRUE : FALSE), "put_IsSecure");
  platform::hr_ok(c->put_IsHttpOnly(s.http_only ? TRUE : FALSE), "put_IsHttpOnly");
  if (s.site) platform::hr_ok(c->put_SameSite(static_cast<COREWEBVIEW2_COOKIE_SAME_SITE_KIND>(*s.site)),
                              "put_SameSite");
  return SUCCEEDED(manager->AddOrUpdateCookie(c.Get())) ? ok_answer : invalid_cookie_answer;
}

void remove(const std::string& id, const delete_request& what, const ComPtr<ICoreWebView2CookieManager>& manager) {
  auto handler = webview::detail::make_com<CookiesDeleteHandler>(id, what, manager);
  HRESULT hr = manager->GetCookies(L"", handler.Get());
  if (FAILED(hr)) wire::send_got(id, get_failed_answer);
}

}  // namespace

void run_cookies(const std::string& id, std::string_view rest, ICoreWebView2* webview) {
  ComPtr<ICoreWebView2CookieManager> manager = manager_of(webview);
  // This check comes before parsing, so an unknown operation without a web view is answered with
  // "no webview".
  if (!manager) return wire::send_got(id, no_webview_answer);
  cookies_request r = parse_cookies_request(rest);
  switch (r.op) {
    case cookie_op::get: return get(id, r.url, manager.Get());
    case cookie_op::set: return wire::send_got(id, set(r.set, manager.Get()));
    case cookie_op::remove: return remove(id, r.del, manager);
    case cookie_op::unknown: return wire::send_got(id, bad_op_answer);
  }
}

}  // namespace vorlix::services::cookies
