#include "webviews/share_files/app_origins.h"

#include "bridge/origin.h"

namespace vorlix::webviews::share_files {

namespace {

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

void app_origins::add_page(std::string_view url) {
  std::string origin = lower(bridge::origin_of(url));
  // "null" and "http://" name no origin a request could match.
  if (origin == "null" || origin.ends_with("://")) return;
  origins_.insert(std::move(origin));
}

bool app_origins::contains(std::string_view origin) const { return origins_.count(lower(std::string(origin))) != 0; }

app_origins& opened_pages() {
  static app_origins pages;
  return pages;
}

}  // namespace vorlix::webviews::share_files
