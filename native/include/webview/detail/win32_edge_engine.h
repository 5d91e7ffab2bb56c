// The Win32 + WebView2 half of the web engine: its top-level window, the widget that
// hosts the controller, and the message-only window that runs dispatched closures.
#pragma once
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <atomic>
#include <string>

#include "platform/window_class.h"

#include "webview/detail/backends/webview2_com_handler.h"
#include "webview/detail/engine_base.h"

namespace webview::detail {

class win32_edge_engine : public engine_base {
 public:
  // Creates the windows and waits for the web view; throws webview::exception.
  explicit win32_edge_engine(bool debug);
  ~win32_edge_engine() override;

  noresult navigate(const std::string& url) override;
  result<void*> window() override;
  result<void*> widget() override;
  result<void*> controller() override;
  noresult run() override;
  noresult terminate() override;
  noresult dispatch(dispatch_fn f) override;
  noresult set_title(const std::string& title) override;
  noresult set_size(int width, int height, int hint) override;
  noresult show_html(const std::string& html) override;
  noresult eval(const std::string& js) override;
  user_script add_user_script_impl(const std::string& js) override;
  void drop_user_scripts(std::list<user_script>& scripts) override;
  void pump_while(const std::function<bool()>& predicate) override;

  ICoreWebView2* webview() const { return webview_.Get(); }

 private:
  // The engine's three windows, each bound to the engine through the one base window.
  struct main_frame : vorlix::platform::window_base<main_frame> {
    win32_edge_engine* owner;
    void attach(HWND hwnd);
    LRESULT on_message(HWND h, UINT m, WPARAM w, LPARAM l) { return owner->on_window_message(h, m, w, l); }
  };
  struct widget_frame : vorlix::platform::window_base<widget_frame> {
    win32_edge_engine* owner;
    void attach(HWND hwnd) { owner->widget_ = hwnd; }
    LRESULT on_message(HWND h, UINT m, WPARAM w, LPARAM l) { return owner->on_widget_message(h, m, w, l); }
  };
  struct message_frame : vorlix::platform::window_base<message_frame> {
    win32_edge_engine* owner;
    void attach(HWND hwnd) { owner->message_window_ = hwnd; }
    LRESULT on_message(HWND h, UINT m, WPARAM w, LPARAM l) { return owner->on_message_window_message(h, m, w, l); }
  };

  LRESULT on_window_message(HWND, UINT, WPARAM, LPARAM);
  LRESULT on_widget_message(HWND, UINT, WPARAM, LPARAM);
  LRESULT on_message_window_message(HWND, UINT, WPARAM, LPARAM);

  void create_windows();
  noresult embed(HWND target, bool debug);
  noresult wait_for_controller();
  void start_attempt_timer();
  void stop_attempt_timer();
  void on_attempt_timer();
  void resize_widget();
  void release_everything();
  void deplete_run_loop_event_queue();

  bool com_initialised_ = false;
  HWND window_ = nullptr;
  HWND widget_ = nullptr;
  std::atomic<HWND> message_window_{nullptr};  // dispatch reads it on any thread
  POINT min_size_{0, 0};
  POINT max_size_{0, 0};
  DWORD ui_thread_id_ = 0;
  Microsoft::WRL::ComPtr<ICoreWebView2> webview_;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
  Microsoft::WRL::ComPtr<webview2_com_handler> com_handler_;
  HMODULE loader_ = nullptr;
  bool window_shown_ = false;
  // Start-up waits for the controller while this holds; each creation attempt has its
  // own deadline (0: none running).
  bool startup_waiting_ = false;
  unsigned long long attempt_deadline_ = 0;
  main_frame main_frame_{{}, this};
  widget_frame widget_frame_{{}, this};
  // Its payload-free wake runs the UI thread's queue (platform/ui_queue.h), where
  // dispatched closures wait.
  message_frame message_frame_{{}, this};
};

}  // namespace webview::detail
