// WINOP, CHROME, DRAGWIN and RESIZEWIN on the UI thread. None of them answers; their
// effects show in window state and geometry reports and in state queries.
#pragma once
#include <string>
#include <vector>

namespace vorlix::windows {

void run_winop(const std::string& window_id, const std::string& text);
void run_chrome(const std::string& window_id, const std::vector<std::string>& fields);
// HTCAPTION for DRAGWIN, the edge's code for RESIZEWIN.
void start_native_move(const std::string& window_id, int hit_test_code);

}  // namespace vorlix::windows
