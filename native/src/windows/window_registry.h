// The window vocabulary: one state record per top-level window, the main one (id "main"
// or empty) included, held by the one registry with the secondary windows ordered by id,
// and the lookups every window command uses. UI thread only.
#pragma once
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_handle.h"
#include "platform/window_class.h"
#include "wire/menu_model.h"

namespace vorlix::windows {

// A top-level window's state, and the object its window procedure is bound to: a
// secondary window's through create_secondary_window, the main window's (and the hidden
// host window's in headless mode) through install_host_subclass.
struct window_state : platform::window_base<window_state> {
  HWND hwnd = nullptr;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller;
  Microsoft::WRL::ComPtr<ICoreWebView2> webview;
  bool transparent = false;
  bool frameless = false;
  int min_width = 0;  // logical pixels, 0 = none
  int min_height = 0;
  int dpi = 96;       // the DPI its page size was last scaled for
  std::string url;
  std::vector<std::string> pending_scripts;
  bool page_loading = false;  // its first page has started loading (or will not): scripts run at once
  std::vector<wire::top_menu> menu_override;
  bool has_menu_override = false;
  bool show_menu_bar = true;
  win::unique_menu menu_bar;  // released to the window when attached to it at teardown

  // Rows only the main window fills.
  bool headless = false;               // no main window: the host window is hidden
  bool accessory = false;              // VORLIX_ACTIVATION=accessory
  bool deferred_show_pending = false;  // VORLIX_DEFER_SHOW=1 until the first show
  bool hide_on_close = false;
  bool off_taskbar = false;
  bool square_corners = false;
  bool fullscreen = false;
  bool click_through = false;
  std::string level = "normal";  // "normal", "floating", "overlay" or "desktop"
  WNDPROC next_proc = nullptr;  // the engine's procedure under the launcher's; null: the default one

  bool is_main() const;
  void attach(HWND h);
  LRESULT on_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);  // every top-level window's procedure
};

// The one registry: the main window's state and the secondary windows' by id. A secondary
// window's state stays here until its window's teardown.
struct window_list {
  window_state main;
  std::map<std::string, std::unique_ptr<window_state>> secondary;
};
window_list& window_registry();

// True around the launcher's own SetWindowPos calls: a window's minimum size is the
// user's limit, never applied to a size the launcher sets.
bool programmatic_resize_active();

// Held around the launcher's own SetWindowPos calls. Nests.
class programmatic_resize_scope {
 public:
  programmatic_resize_scope();
  ~programmatic_resize_scope();
  programmatic_resize_scope(const programmatic_resize_scope&) = delete;
  programmatic_resize_scope& operator=(const programmatic_resize_scope&) = delete;

 private:
  bool was_;
};

// At shutdown, before the engine frees the WebView2 loader: the main window's and every
// secondary window's controller and web view references go (the objects may live in the
// loader itself).
void release_webview_objects();

bool is_main_id(const std::string& id);

// "" and "main": the main window (null in headless mode); otherwise the secondary's window.
HWND resolve_window(const std::string& id);
// The state of window `id`: the main window's for "" and "main" (also in headless mode,
// where it has no window), else the secondary's, or null.
window_state* find_window(const std::string& id);
// A secondary window's state by id; "main" is never found.
window_state* find_secondary(const std::string& id);
// The state of a top-level window of the launcher (main or secondary), or null.
window_state* state_of(HWND hwnd);
// "main" for the main window only when asked; otherwise the secondary's id, or "".
std::string window_id_of(HWND hwnd, bool name_main = false);
// The main window first, then every secondary window in id order.
std::vector<HWND> all_windows();

// Resizes so the client area is want_w x want_h device pixels (no move, no activation).
void set_client_size(HWND hwnd, int want_w, int want_h);

}  // namespace vorlix::windows
