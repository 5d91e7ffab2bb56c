/*
 * Keeps the settings of one web view as named values in its record instead of in the object
 * itself, so they outlive it. The constructor writes the defaults, and the boolean accessors then
 * read and write by property name. The user agent is text and has its own pair, which also passes
 * a change on to the real page if there is one.
 */
#include "objects.h"
#include "real/real_page_win.h"

namespace vorlix::standin {

namespace {

const char* const default_true[] = {
    "IsScriptEnabled", "IsWebMessageEnabled", "AreDefaultScriptDialogsEnabled", "IsStatusBarEnabled",
    "AreDevToolsEnabled", "AreDefaultContextMenusEnabled", "AreHostObjectsAllowed", "IsZoomControlEnabled",
    "IsBuiltInErrorPageEnabled", "AreBrowserAcceleratorKeysEnabled", "IsPasswordAutosaveEnabled",
    "IsGeneralAutofillEnabled", "IsPinchZoomEnabled", "IsSwipeNavigationEnabled", "IsReputationCheckingRequired"};

}  // namespace

// Writes into the shared record, so constructing a second object for the same record resets its
// settings.
settings::settings(webview_record* r) : rec_(r) {
  for (const char* name : default_true) rec_->settings.set(name, json::value::from_bool(true));
  // Must follow the loop: the name is also in default_true, and the later write wins.
  rec_->settings.set("IsPasswordAutosaveEnabled", json::value::from_bool(false));
  rec_->settings.set("IsNonClientRegionSupportEnabled", json::value::from_bool(false));
  rec_->settings.set("UserAgent", json::value::from_string("Mozilla/5.0 (Windows NT 10.0; Win64; x64) "
                                                            "AppleWebKit/537.36 (KHTML, like Gecko) "
                                                            "Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0"));
}

HRESULT settings::QueryInterface(REFIID riid, void** out) {
  // Versions up to 9 are all answered; the version limit of the view is not applied here.
  return answer(riid, out,
                {&IID_ICoreWebView2Settings, &IID_ICoreWebView2Settings2, &IID_ICoreWebView2Settings3,
                 &IID_ICoreWebView2Settings4, &IID_ICoreWebView2Settings5, &IID_ICoreWebView2Settings6,
                 &IID_ICoreWebView2Settings7, &IID_ICoreWebView2Settings8, &IID_ICoreWebView2Settings9});
}

HRESULT settings::get(const char* name, BOOL* v) { VORLIX_STANDIN_OWNER_THREAD(); return out_value<BOOL>(rec_->settings[name].boolean(), v); }

HRESULT settings::put(const char* name, BOOL v) {
  VORLIX_STANDIN_OWNER_THREAD();
  // A BOOL can hold any integer, so 2 or -1 is stored as true.
  rec_->settings.set(name, json::value::from_bool(v != FALSE));
  return S_OK;
}

HRESULT settings::get_UserAgent(LPWSTR* v) { VORLIX_STANDIN_OWNER_THREAD(); return out_string(wide(rec_->settings["UserAgent"].str()), v); }

HRESULT settings::put_UserAgent(LPCWSTR v) {
  VORLIX_STANDIN_OWNER_THREAD();
  // An empty string passes this check; just null is refused.
  if (!v) return E_INVALIDARG;
  rec_->settings.set("UserAgent", json::value::from_string(utf8(v)));
  if (rec_->real) rec_->real->set_user_agent(utf8(v));
  return S_OK;
}

}  // namespace vorlix::standin
