// The function bound as "__invoke" in the main window; UI thread.
#pragma once
#include <string>

namespace vorlix::bridge {

// `request` is the call's JSON argument list, or null when there is none.
void on_page_invoke(const std::string& id, const std::string* request);

}  // namespace vorlix::bridge
