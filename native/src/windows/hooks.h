// What the window procedures and the web view set-up ask of the features. Each feature
// registers here, at start-up, for the messages, command ids, timers and set-up steps it
// owns; the host window, the secondary windows and the launch sequence name no feature.
// Filled before any window exists, then only read. UI thread only.
#pragma once
#include <windows.h>

#include <webview2_sdk.h>

#include <string>
#include <vector>

namespace vorlix::windows {

// Which windows a message hook sees: the host window (the main window, or the hidden
// host window of headless mode), every secondary window, or both.
enum class scope { host, secondary, both };

// Sees a message before the default handling. Returns true when it consumed the message
// (with `result` set); otherwise later hooks and then the default handling run.
using message_hook = bool (*)(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

// The points of a web view's set-up where features attach their handlers. The launch
// (main window) and the secondary window set-up run them, each in its own order; within
// one point, hooks run in the order the features registered.
enum class webview_step {
  window_created,     // a window exists, no web view yet (hwnd only): main and each secondary
  document_handlers,  // handlers of the web view's documents and navigations
  page_requests,      // what a page asks of the launcher (new windows, external schemes,
                      // its script dialogs, downloads); run at the end of document_handlers
  input_handlers,     // context menu, accelerator keys, drop
  resource_handlers,  // serving the web view's resource requests (a popup's: after put_NewWindow)
};

struct webview_context {
  std::string window_id;  // "main" or a secondary window's id
  HWND hwnd = nullptr;
  ICoreWebView2Controller* controller = nullptr;
  ICoreWebView2* webview = nullptr;
};

// Process-level start-up points, in both launch modes.
enum class startup_step {
  identity_known,     // the process's window identity is set (headless: the host window exists)
  main_window_ready,  // the main web view has its document handlers (headless: right after)
};

class hooks {
 public:
  void on_message(UINT msg, scope where, message_hook hook) { messages_.push_back({msg, where, hook}); }
  // A message registered by name (RegisterWindowMessageW), e.g. "TaskbarCreated"; host window.
  void on_registered_message(const wchar_t* name, message_hook hook) { named_.push_back({name, hook}); }
  // WM_COMMAND with a low word in [first, last]; returns true when it was consumed.
  void on_command_ids(unsigned first, unsigned last, bool (*fn)(HWND, unsigned id)) {
    commands_.push_back({first, last, fn});
  }
  // WM_TIMER of a host-window timer id (see platform/message_ids.h).
  void on_timer(UINT_PTR id, void (*fn)(HWND host)) { timers_.push_back({id, fn}); }
  // A secondary window's teardown, before "WINCLOSED" is sent.
  void on_window_closed(void (*fn)(HWND hwnd, const std::string& window_id)) { closed_.push_back(fn); }
  void on_webview(webview_step step, void (*fn)(const webview_context&)) { webview_.push_back({step, fn}); }
  void on_startup(startup_step step, void (*fn)()) { startup_.push_back({step, fn}); }
  // Before the process ends (owners release what the system keeps, e.g. the tray icon).
  void on_shutdown(void (*fn)()) { shutdown_.push_back(fn); }
  // Something that keeps the application running when the main window is closed (the
  // tray icon): the close then hides the window instead of ending the launcher.
  void on_keep_running(bool (*fn)()) { keep_running_.push_back(fn); }

  // Runs the hooks of `where` for one message; see run_message_hooks.
  bool run_message(scope where, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  void run_webview_step(webview_step step, const webview_context& context) const;
  void run_startup_step(startup_step step) const;
  void run_window_closed(HWND hwnd, const std::string& window_id) const;
  void run_shutdown() const;
  bool something_keeps_running() const;

 private:
  struct message_entry { UINT msg; scope where; message_hook hook; };
  struct named_entry { const wchar_t* name; message_hook hook; UINT id = 0; };
  struct command_entry { unsigned first, last; bool (*fn)(HWND, unsigned); };
  struct timer_entry { UINT_PTR id; void (*fn)(HWND); };
  struct webview_entry { webview_step step; void (*fn)(const webview_context&); };
  struct startup_entry { startup_step step; void (*fn)(); };

  std::vector<message_entry> messages_;
  std::vector<named_entry> named_;
  std::vector<command_entry> commands_;
  std::vector<timer_entry> timers_;
  std::vector<void (*)(HWND, const std::string&)> closed_;
  std::vector<webview_entry> webview_;
  std::vector<startup_entry> startup_;
  std::vector<void (*)()> shutdown_;
  std::vector<bool (*)()> keep_running_;
};

// The process-wide hook table: filled by the features' registration, then read.
hooks& feature_hooks();

// Run every hook registered for a step, in registration order.
void run_webview_step(webview_step step, const webview_context& context);
void run_startup_step(startup_step step);
void run_window_closed(HWND hwnd, const std::string& window_id);
void run_shutdown_hooks();
bool something_keeps_running();

// The window procedures' part: runs the hooks of `where` for one message (WM_COMMAND
// through the command id ranges, WM_TIMER through the timers of the host window, named
// messages by their registered ids). True when a hook consumed it, with `result` set.
bool run_message_hooks(scope where, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

}  // namespace vorlix::windows
