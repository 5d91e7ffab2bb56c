// DRAGOUT: an OLE drag of files, run on a worker thread of its own so the modal drag
// loop never blocks the UI thread.
#pragma once
#include <string>
#include <vector>

namespace vorlix::menus_input::dragdrop {

void start_drag_out(std::vector<std::string> paths);

}  // namespace vorlix::menus_input::dragdrop
