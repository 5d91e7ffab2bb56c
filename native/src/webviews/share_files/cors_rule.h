// Which pages may read a share file by script. Share files are the user's own network
// files: any page may display them (media, images), but only the application's own pages
// get "Access-Control-Allow-Origin" and so may read their bytes. The application's own
// origins are file URLs and those of the pages the backend opened. Pure.
#pragma once
#include <string_view>

#include "bridge/policy/policy_book.h"
#include "webviews/share_files/app_origins.h"

namespace vorlix::webviews::share_files {

// `origin_header`: the request's Origin header (empty when it has none); `document_url`:
// the URL of the document shown in the requesting web view; `own`: the origins of the
// pages the backend opened. An Origin of "null" (file pages, but also data: and sandboxed
// frames of any page) stands for the document's own origin.
bool allows_cross_origin_read(std::string_view origin_header, std::string_view document_url, const app_origins& own);

// The same in `window`, where rules the backend declared decide instead: only a page
// with "shares" may read, by its document's URL and, when the request names one, by
// its Origin too.
bool readable_in(std::string_view window, std::string_view origin_header, std::string_view document_url,
                 const app_origins& own, const bridge::policy::policy_book& rules);

}  // namespace vorlix::webviews::share_files
