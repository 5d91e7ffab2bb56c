// The page's context menu: the backend's own menu (CTXEND), none (CTXSUPPRESS), or the
// web view's default. One process-wide menu serves every window. UI thread.
#pragma once
#include <string>

#include "windows/hooks.h"
#include "wire/menu_model.h"

namespace vorlix::menus_input::context {

// CTXEND (set) and CTXCLEAR (not set).
void set_context_menu(const wire::item_list& items, bool set);
// The UI half of CTXSUPPRESS (the reader has set the flag already): only web views
// without the context-menu event need their default menus turned off.
void apply_suppression(bool on);

// Web view step: CtxHandler on a web view that has the event (ICoreWebView2_11).
void attach_context_handler(const windows::webview_context& c);
// Web view step: AccelHandler for the window on its controller.
void attach_accelerator_handler(const windows::webview_context& c);

}  // namespace vorlix::menus_input::context
