// Running a script in a secondary window: at once when its web view exists, queued until
// it does otherwise. No result comes back. UI thread.
#pragma once
#include <string>

namespace vorlix::windows {

// Nothing when no secondary window has that id.
void run_script_in_window(const std::string& window_id, const std::string& script);

}  // namespace vorlix::windows
