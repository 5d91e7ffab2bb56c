// Running a script in a secondary window: at once when its page can take it, queued
// until then otherwise. No result comes back. UI thread.
#pragma once
#include <string>

namespace vorlix::windows {

// Nothing when no secondary window has that id. Until the window's first allowed page
// has started loading (its first navigation may be held for a question), the script waits;
// a first page that is denied, sent elsewhere or fails lets it run in the page there is.
void run_script_in_window(const std::string& window_id, const std::string& script);

// The window's page has started loading, or no page is coming: its queued scripts run
// now, in order.
void run_pending_scripts(const std::string& window_id);

}  // namespace vorlix::windows
