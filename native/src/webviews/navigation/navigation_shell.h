// Between the navigation handlers and the policy's shell (this folder only).
#pragma once
#include <string>

#include "webviews/navigation/nav_policy.h"

namespace vorlix::webviews::navigation {

policy& process_policy();
void run_actions(const actions& list);

}  // namespace vorlix::webviews::navigation
