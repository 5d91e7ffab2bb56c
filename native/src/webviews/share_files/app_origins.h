// The application's own origins: those of every page the backend itself opened (the main
// page, WINOPEN targets of any window). A page a window navigated to on its own, or a
// popup a page opened, does not join them. Pure; the process's set is for the UI thread.
#pragma once
#include <set>
#include <string>
#include <string_view>

namespace vorlix::webviews::share_files {

class app_origins {
 public:
  // A URL (or file URL) the backend opened; one without an authority names no origin.
  void add_page(std::string_view url);
  // `origin`: an origin as origin_of gives it, compared without regard to case.
  bool contains(std::string_view origin) const;

 private:
  std::set<std::string, std::less<>> origins_;
};

// The process's set.
app_origins& opened_pages();

}  // namespace vorlix::webviews::share_files
