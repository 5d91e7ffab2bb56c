// The Win32 + WebView2 half of the web engine: its top-level window, the widget that
// hosts the controller, and the message-only window that runs dispatched closures.
#pragma once
#include <webview2_sdk.h>

#include <string>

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

  ICoreWebView2* webview() const { return webview_; }

 private:
  static LRESULT CALLBACK window_proc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK widget_proc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK message_proc(HWND, UINT, WPARAM, LPARAM);
  LRESULT on_window_message(HWND, UINT, WPARAM, LPARAM);

  void create_windows();
  noresult embed(HWND target, bool debug);
  noresult wait_for_controller(bool& waiting);
  void resize_widget();
  void release_everything();
  void deplete_run_loop_event_queue();

  bool com_initialised_ = false;
  HWND window_ = nullptr;
  HWND widget_ = nullptr;
  HWND message_window_ = nullptr;
  POINT min_size_{0, 0};
  POINT max_size_{0, 0};
  DWORD ui_thread_id_ = 0;
  ICoreWebView2* webview_ = nullptr;
  ICoreWebView2Controller* controller_ = nullptr;
  webview2_com_handler* com_handler_ = nullptr;
  HMODULE loader_ = nullptr;
  int dpi_ = 96;
  bool window_shown_ = false;
};

}  // namespace webview::detail
