// The window vocabulary: the main window (id "main" or empty), secondary windows in the
// registry (ordered by id), and the lookup every window command uses. UI thread only.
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

// A secondary window: its record is the object its window procedure is bound to (pass
// it to create_secondary_window). Records live in the registry until the window's teardown.
struct window_record : platform::window_base<window_record> {
  HWND hwnd = nullptr;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller;
  Microsoft::WRL::ComPtr<ICoreWebView2> webview;
  bool transparent = false;
  bool frameless = false;
  int min_width = 0;  // logical pixels, 0 = none
  int min_height = 0;
  std::string url;
  std::vector<std::string> pending_scripts;
  bool page_loading = false;  // its first page has started loading (or will not): scripts run at once
  std::vector<wire::top_menu> menu_override;
  bool has_menu_override = false;
  bool show_menu_bar = true;
  win::unique_menu menu_bar;  // released to the window when attached to it at teardown

  void attach(HWND h) { hwnd = h; }
  LRESULT on_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);  // the VorlixSecondary procedure
};

using window_registry_map = std::map<std::string, std::unique_ptr<window_record>>;
window_registry_map& window_registry();

// The main window's own facts (it has no record): its web view objects, menu block,
// chrome and the start-up flags the window procedures read.
struct main_window_state {
  HWND hwnd = nullptr;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller;
  Microsoft::WRL::ComPtr<ICoreWebView2> webview;
  std::vector<wire::top_menu> menu_override;
  bool has_menu_override = false;
  bool show_menu_bar = true;
  win::unique_menu menu_bar;

  bool headless = false;               // no main window: the host window is hidden
  bool accessory = false;              // VORLIX_ACTIVATION=accessory
  bool deferred_show_pending = false;  // VORLIX_DEFER_SHOW=1 until the first show
  bool hide_on_close = false;
  bool off_taskbar = false;
  bool frameless = false;
  bool square_corners = false;
  bool transparent = false;
  bool programmatic_resize = false;  // set around the launcher's own SetWindowPos calls
  int min_width = 0;                 // logical pixels, 0 = none
  int min_height = 0;
};
main_window_state& main_window();

// Held around the launcher's own SetWindowPos calls: the window's minimum size is the
// user's limit, never applied to a size the launcher sets. Nests.
class programmatic_resize_scope {
 public:
  programmatic_resize_scope() : was_(main_window().programmatic_resize) { main_window().programmatic_resize = true; }
  ~programmatic_resize_scope() { main_window().programmatic_resize = was_; }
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

// "" and "main": the main window (null in headless mode); otherwise the record's window.
HWND resolve_window(const std::string& id);
// Registry lookup; "main" is never found.
window_record* find_window_record(const std::string& id);
// "main" for the main window only when asked; otherwise the registry id, or "".
std::string window_id_of(HWND hwnd, bool name_main = false);
// The main window first, then every record's window in registry order.
std::vector<HWND> all_windows();

// Resizes so the client area is want_w x want_h device pixels (no move, no activation).
void set_client_size(HWND hwnd, int want_w, int want_h);

}  // namespace vorlix::windows
