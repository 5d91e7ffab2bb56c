#include "webviews/share_files/cors_rule.h"

#include "bridge/origin.h"

namespace vorlix::webviews::share_files {

namespace {

bool own_origin(std::string_view url, const app_origins& own) {
  const std::string origin = bridge::origin_of(url);
  return origin == "file://" || own.contains(origin);
}

}  // namespace

bool allows_cross_origin_read(std::string_view origin_header, std::string_view document_url, const app_origins& own) {
  if (!origin_header.empty() && origin_header != "null") return own_origin(origin_header, own);
  return own_origin(document_url, own);
}

bool readable_in(std::string_view window, std::string_view origin_header, std::string_view document_url,
                 const app_origins& own, const bridge::policy::policy_book& rules) {
  if (!rules.declared(window)) return allows_cross_origin_read(origin_header, document_url, own);
  using bridge::policy::capability;
  if (!rules.allows(window, document_url, capability::shares)) return false;
  return origin_header.empty() || origin_header == "null" || rules.allows(window, origin_header, capability::shares);
}

}  // namespace vorlix::webviews::share_files
