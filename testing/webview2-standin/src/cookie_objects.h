// Cookie objects shared by the placeholder cookie store and the real-browser mode's
// cookie manager.
#pragma once

#include <vector>

#include "com_base.h"

namespace vorlix::standin {

struct cookie_data {
  std::wstring name, value, domain, path;
  double expires = -1;  // seconds since the epoch; -1 for a session cookie
  bool session = true;
  BOOL http_only = FALSE;
  BOOL secure = FALSE;
  COREWEBVIEW2_COOKIE_SAME_SITE_KIND same_site = COREWEBVIEW2_COOKIE_SAME_SITE_KIND_LAX;
};

ComPtr<ICoreWebView2Cookie> make_cookie(const cookie_data& d);
ComPtr<ICoreWebView2CookieList> make_cookie_list(std::vector<cookie_data> items);
// The data of a cookie object (any object answering the getters); false when it cannot be read.
bool read_cookie(ICoreWebView2Cookie* c, cookie_data& out);

}  // namespace vorlix::standin
