#include <cstdio>

#include "data_folder_claim.h"
#include "loop.h"
#include "pending_creation.h"
#include "objects.h"
#include "real/real_browser_win.h"
#include "real/real_page_win.h"

namespace vorlix::standin {

namespace {

// Keeps a null argument apart from an empty one in the record.
json::value text_or_null(PCWSTR s) { return s ? json::value::from_string(utf8(s)) : json::value(); }

json::value read_options(ICoreWebView2EnvironmentOptions* o) {
  // No options object gives an empty JSON value, which differs from an object whose settings are
  // all unset.
  if (!o) return {};
  json::value out = json::value::make_object();
  // Calls one getter through a member pointer. A getter that fails or returns null is recorded as
  // an empty JSON value, and the string is freed here because the caller owns it.
  auto read = [&](const char* key, HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*get)(LPWSTR*)) {
    LPWSTR s = nullptr;
    HRESULT hr = (o->*get)(&s);
    out.set(key, SUCCEEDED(hr) && s ? json::value::from_string(utf8(s)) : json::value());
    if (s) CoTaskMemFree(s);
  };
  read("additionalBrowserArguments", &ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments);
  read("language", &ICoreWebView2EnvironmentOptions::get_Language);
  read("targetCompatibleBrowserVersion", &ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion);
  return out;
}

// Delivers a completion per the outcome; returns what the call itself returns.
HRESULT deliver(const outcome& o, loop::task on_success, std::function<void(HRESULT)> on_error) {
  switch (o.what) {
    // The one outcome that makes the call itself fail, without running either callback. "never"
    // also runs neither, but the call reports success.
    case outcome::kind::fail: return o.hr;
    case outcome::kind::never: return S_OK;
    case outcome::kind::error: loop::post([on_error, hr = o.hr] { on_error(hr); }); return S_OK;
    // Both wait the same way here; they differ in the controller's case, where "late" builds the
    // controller before the wait and "slow" after it.
    case outcome::kind::slow:
    case outcome::kind::late: loop::post_after(o.ms, std::move(on_success)); return S_OK;
    case outcome::kind::slow_fail: loop::post_after(o.ms, [on_error, hr = o.hr] { on_error(hr); }); return S_OK;
    case outcome::kind::ok: loop::post(std::move(on_success)); return S_OK;
  }
  return S_OK;
}

}  // namespace

HRESULT create_environment(const char* entry, PCWSTR browser_folder, PCWSTR user_data_folder,
                           ICoreWebView2EnvironmentOptions* options,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler, json::value internal) {
  // The runtime's objects live in a COM apartment; a thread without one gets nothing.
  APTTYPE apartment{};
  APTTYPEQUALIFIER qualifier{};
  if (CoGetApartmentType(&apartment, &qualifier) == CO_E_NOTINITIALIZED) return CO_E_NOTINITIALIZED;
  // No module reference is taken, for this call or its objects: a caller that frees the
  // DLL while they live ends the process (unload_win.cpp).
  start_control_channel();
  environment_record r;
  r.entry = entry;
  r.browser_folder = text_or_null(browser_folder);
  r.user_data_folder = text_or_null(user_data_folder);
  r.options = read_options(options);
  r.internal = std::move(internal);
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&create_environment), &self);
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  r.module = utf8(std::wstring(path, n < MAX_PATH ? n : 0));
  environments().push_back(std::move(r));
  if (!handler) return E_POINTER;
  ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> h(handler);
  std::string folder = utf8(user_data_folder);
  std::string options_text = environments().back().options.dump();
  return deliver(
      next_outcome(creation::environment),
      [h, folder, options_text] {
        ComPtr<environment> env = make<environment>();
        env->user_data_folder = folder;
        env->options_text = options_text;
        h->Invoke(S_OK, env.Get());
      },
      [h](HRESULT hr) { h->Invoke(hr, nullptr); });
}

HRESULT environment::QueryInterface(REFIID riid, void** out) {
  return answer(riid, out,
                {&IID_ICoreWebView2Environment, &IID_ICoreWebView2Environment2, &IID_ICoreWebView2Environment3,
                 &IID_ICoreWebView2Environment4, &IID_ICoreWebView2Environment5, &IID_ICoreWebView2Environment6,
                 &IID_ICoreWebView2Environment7, &IID_ICoreWebView2Environment8, &IID_ICoreWebView2Environment9,
                 &IID_ICoreWebView2Environment10, &IID_ICoreWebView2Environment11, &IID_ICoreWebView2Environment12,
                 &IID_ICoreWebView2Environment13, &IID_ICoreWebView2Environment14});
}

HRESULT environment::CreateCoreWebView2Controller(HWND parent,
                                                  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (!handler) return E_POINTER;
  if (!IsWindow(parent)) return E_INVALIDARG;
  ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> h(handler);
  if (!folder_claim) folder_claim = data_folder_claim::take(wide(user_data_folder), options_text);
  if (!folder_claim) {
    // Another instance runs the folder's browser process with other options.
    loop::post([h] { h->Invoke(HRESULT_FROM_WIN32(ERROR_INVALID_STATE), nullptr); });
    return S_OK;
  }
  outcome o = next_outcome(creation::controller);
  if (o.what == outcome::kind::fail) return o.hr;
  // The runtime makes the controller's child window before the call returns.
  HWND child = create_page_window(parent);
  ComPtr<environment> self(this);
  auto make_controller = [self, parent, child] {
    auto rec = std::make_unique<webview_record>();
    rec->id = static_cast<int>(webviews().size()) + 1;
    rec->parent = parent;
    webview_record* r = rec.get();
    webviews().push_back(std::move(rec));
    ComPtr<view> v = make<view>(r, ComPtr<ICoreWebView2Environment>(self.Get()));
    ComPtr<controller> c = make<controller>(r, v);
    adopt_page_window(*r, child);
    if (child && r->visible) ShowWindow(child, SW_SHOWNA);
    parse_navigation_outcomes(env_text("VORLIX_STANDIN_NAVIGATIONS"), r->nav_outcomes);
    if (real::enabled()) {
      std::string error;
      r->real = real::page::open(*r, self->user_data_folder, &error);
      if (!r->real) {
        // No page to back it: the web view is never handed out.
        std::fprintf(stderr, "standin: no real page: %s\n", error.c_str());
        r->closed = true;
        if (r->page) DestroyWindow(r->page);
        r->page = nullptr;
        c->Close();
        return ComPtr<controller>();
      }
      if (r->visible) r->real->set_visible(true);
    }
    return c;
  };
  auto p = std::make_shared<pending_creation>();
  p->handler = h;
  // A creation that never completes is not ended by its window either.
  if (o.what != outcome::kind::never) watch_pending(child, p);
  if (o.what == outcome::kind::late) {
    // Made now, handed over later, unless its window goes first.
    ComPtr<controller> c = make_controller();
    if (!c) {
      finish_pending(child, *p);
      return E_FAIL;
    }
    p->made = c;
    return deliver(o, [p, child] {
      if (!finish_pending(child, *p)) return;
      ComPtr<controller> c = std::move(p->made);
      p->handler->Invoke(S_OK, c.Get());
    }, {});
  }
  return deliver(
      o,
      [p, make_controller, child] {
        if (!finish_pending(child, *p)) return;
        ComPtr<controller> c = make_controller();
        p->handler->Invoke(c ? S_OK : E_FAIL, c.Get());
      },
      [p, child](HRESULT hr) {
        if (!finish_pending(child, *p)) return;
        if (IsWindow(child)) DestroyWindow(child);
        p->handler->Invoke(hr, nullptr);
      });
}

HRESULT environment::get_BrowserVersionString(LPWSTR* version) { VORLIX_STANDIN_OWNER_THREAD(); return out_string(browser_version(), version); }

HRESULT environment::add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* h,
                                                    EventRegistrationToken* t) {
  VORLIX_STANDIN_OWNER_THREAD();
  return new_version_.add(h, t);
}

HRESULT environment::remove_NewBrowserVersionAvailable(EventRegistrationToken t) { VORLIX_STANDIN_OWNER_THREAD(); return new_version_.remove(t); }

}  // namespace vorlix::standin
