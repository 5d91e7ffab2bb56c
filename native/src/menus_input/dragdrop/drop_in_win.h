// Files dropped onto a window: the OLE drop target of the main window and the page route
// (the drop script posts "vorlix-drop" with the files). UI thread.
#pragma once
#include "windows/hooks.h"

namespace vorlix::menus_input::dragdrop {

// Web view step: the drop script and the page-message handler on every web view; the
// drop target on the main window only.
void attach_drop(const windows::webview_context& c);

}  // namespace vorlix::menus_input::dragdrop
