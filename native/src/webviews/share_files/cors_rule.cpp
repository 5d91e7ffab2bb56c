/*
 * Decides whether a page may read a share file by script, by reducing URLs to lower-case origins
 * and comparing them with the app page's.
 */
#include "webviews/share_files/cors_rule.h"

#include <string>

#include "bridge/origin.h"

namespace vorlix::webviews::share_files {

namespace {

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A file origin is accepted before the app page is looked at, so it passes whatever page the
// launcher opened.
bool own_origin(std::string_view url, std::string_view app_page_url) {
  const std::string origin = lower(bridge::origin_of(url));
  if (origin == "file://") return true;
  const std::string app = lower(bridge::origin_of(app_page_url));
  // An app page without an authority ("null", "http://") names no origin to match.
  if (app == "null" || app.ends_with("://")) return false;
  return origin == app;
}

}  // namespace

bool allows_cross_origin_read(std::string_view origin_header, std::string_view document_url,
                              std::string_view app_page_url) {
  // A real Origin header decides alone; the document's URL counts only when the header is empty or
  // "null".
  if (!origin_header.empty() && origin_header != "null") return own_origin(origin_header, app_page_url);
  return own_origin(document_url, app_page_url);
}

}  // namespace vorlix::webviews::share_files
