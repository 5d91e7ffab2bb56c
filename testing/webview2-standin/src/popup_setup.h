// The order a web view given to a NewWindowRequested event must be set up in: its
// document-start scripts added and completed before put_NewWindow, its
// WebResourceRequested handlers added after it. What is out of order has no effect on the
// popup's first document, as with the runtime.
#pragma once

#include "state.h"

namespace vorlix::standin {

// put_NewWindow(r's web view): refused for a web view that has navigated; otherwise the
// scripts completed by now and the handlers added by now are noted.
HRESULT take_as_new_window(webview_record& r);
// The popup's navigation to the requested URL has started (at the request's completion).
void popup_navigation_started(webview_record& r, UINT64 navigation);
// Whether script s runs in the document of navigation `navigation`.
bool script_runs_in(const webview_record& r, UINT64 navigation, const script_record& s);
// WebResourceRequested handlers with a token below this get nothing now (0: all do).
INT64 first_resource_token(const webview_record& r);

}  // namespace vorlix::standin
