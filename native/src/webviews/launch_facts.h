// What the web view features take from the launch configuration. Set once before the
// first web view exists, read-only afterwards.
#pragma once
#include <string>

namespace vorlix::webviews {

struct launch_facts {
  std::string app_page_url;   // the page the launcher opened, as the URL it navigated to
  std::string popups_policy;  // VORLIX_POPUPS
};

void set_launch_facts(launch_facts facts);
const launch_facts& current_launch_facts();

}  // namespace vorlix::webviews
