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

}  // namespace vorlix::webviews::share_files
