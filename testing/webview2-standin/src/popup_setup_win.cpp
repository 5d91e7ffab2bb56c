/*
 * Notes, when a web view is given to a new window, which scripts and resource handlers count for
 * its first document, then answers later queries from that note.
 */
#include "popup_setup.h"

#include "objects.h"

namespace vorlix::standin {

HRESULT take_as_new_window(webview_record& r) {
  if (!r.navigations.empty()) return E_INVALIDARG;  // "cannot be navigated"
  r.popup.given = true;
  r.popup.scripts.clear();
  for (const auto& s : r.scripts)
    if (s.completed && !s.removed) r.popup.scripts.push_back(s.id);
  // If this is 5, handlers with tokens below 5 get nothing for the first document.
  r.popup.resource_token = r.live_view ? r.live_view->WebResourceRequested_.next_token() : 0;
  return S_OK;
}

void popup_navigation_started(webview_record& r, UINT64 navigation) {
  // Only the first navigation is recorded; later ones get every script not removed.
  if (r.popup.given && !r.popup.navigation) r.popup.navigation = navigation;
}

bool script_runs_in(const webview_record& r, UINT64 navigation, const script_record& s) {
  if (s.removed) return false;
  if (!r.popup.given || navigation != r.popup.navigation) return true;
  for (const auto& id : r.popup.scripts)
    if (id == s.id) return true;
  return false;
}

INT64 first_resource_token(const webview_record& r) {
  if (!r.popup.given) return 0;
  // Up to and through the popup's first document.
  if (r.document == 0 || r.document == r.popup.navigation) return r.popup.resource_token;
  return 0;
}

}  // namespace vorlix::standin
