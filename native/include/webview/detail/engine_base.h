// The platform-independent half of the web engine: bindings, document-start scripts,
// page-call settlement and the default-size rule. The platform half supplies the
// virtual operations (declared here in the order the engine's table keeps them).
#pragma once
#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <string>

#include "webview/detail/result.h"
#include "webview/detail/size_hint.h"
#include "webview/detail/user_script.h"

namespace webview::detail {

using dispatch_fn = std::function<void()>;
using binding_fn = std::function<void(const std::string& id, const std::string& req, void* arg)>;

struct binding_ctx {
  binding_fn callback;
  void* arg = nullptr;
  // Runs inside the page-message event instead of a posted turn later: only for a callback
  // that opens no message loop and never waits on another thread.
  bool in_event = false;
};

// Native handle kinds of handle_of.
enum class native_handle_kind : int { ui_window = 0, ui_widget = 1, browser_controller = 2 };

class engine_base {
 public:
  engine_base() = default;
  engine_base(const engine_base&) = delete;
  engine_base& operator=(const engine_base&) = delete;
  virtual ~engine_base() = default;

  virtual noresult navigate(const std::string& url) = 0;
  virtual result<void*> window() = 0;
  virtual result<void*> widget() = 0;
  virtual result<void*> controller() = 0;
  virtual noresult run() = 0;
  virtual noresult terminate() = 0;
  // Any thread.
  virtual noresult dispatch(dispatch_fn f) = 0;
  virtual noresult set_title(const std::string& title) = 0;
  virtual noresult set_size(int width, int height, int hint) = 0;
  virtual noresult show_html(const std::string& html) = 0;
  virtual noresult eval(const std::string& js) = 0;
  virtual user_script* add_user_script(const std::string& js);
  virtual user_script add_user_script_impl(const std::string& js) = 0;
  virtual void drop_user_scripts(std::list<user_script>& scripts) = 0;
  virtual bool same_user_script(const user_script& a, const user_script& b);
  virtual user_script* renew_user_script(user_script& old, const std::string& new_code);
  virtual void on_message(const std::string& message);
  virtual void window_opened();
  virtual void window_closed(bool skip_termination);
  virtual void pump_while(const std::function<bool()>& predicate) = 0;

  // Kind 0 window, 1 widget, 2 controller.
  result<void*> handle_of(int kind);
  // The script runs at the start of every later document.
  noresult init(const std::string& js);
  // in_event: see binding_ctx.
  noresult bind(const std::string& name, binding_fn callback, void* arg, bool in_event = false);
  // Settles the page promise of id (status 0 fulfils). Any thread.
  noresult resolve(const std::string& id, int status, const std::string& result);

  // The creator applied its own start size: the default is no longer wanted.
  void mark_size_set() { size_set_ = true; }
  bool size_set() const { return size_set_; }

  // Live top-level windows created by engines (process-wide).
  static int window_count();

 protected:
  // Posts the 640 x 480 default size unless a size was applied first.
  void dispatch_size_default();
  void set_init_script_added() { init_script_added_ = true; }
  bool init_script_added() const { return init_script_added_; }
  void set_size_set(bool v) { size_set_ = v; }
  const std::list<user_script>& user_scripts() const { return user_scripts_; }

 private:
  std::map<std::string, binding_ctx> bindings_;
  user_script* bind_script_ = nullptr;
  std::list<user_script> user_scripts_;
  bool init_script_added_ = false;
  bool size_set_ = false;
};

// The texts the engine builds; exposed for tests.
std::string bind_script_for(const std::map<std::string, binding_ctx>& bindings);
std::string bind_eval_for(const std::string& name);
std::string reply_eval_for(const std::string& id, int status, const std::string& result);

}  // namespace webview::detail
