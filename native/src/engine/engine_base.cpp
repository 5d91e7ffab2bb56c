#include "webview/detail/engine_base.h"

#include <utility>
#include <vector>

#include "text/script_templates.h"
#include "webview/detail/json/json_lookup.h"

namespace webview::detail {

namespace {
std::atomic<int> g_window_count{0};
}

int engine_base::window_count() { return g_window_count.load(); }

result<void*> engine_base::handle_of(int kind) {
  switch (static_cast<native_handle_kind>(kind)) {
    case native_handle_kind::ui_window: return window();
    case native_handle_kind::ui_widget: return widget();
    case native_handle_kind::browser_controller: return controller();
  }
  return make_error(error_code::invalid_argument);
}

noresult engine_base::init(const std::string& js) {
  add_user_script(js);
  return {};
}

user_script* engine_base::add_user_script(const std::string& js) {
  // The scripts live in a std::list, so the returned pointer stays valid while others are added.
  return &user_scripts_.emplace_back(add_user_script_impl(js));
}

bool engine_base::same_user_script(const user_script& a, const user_script& b) {
  // Two scripts that never got an id are not the same script: comparing empty ids would
  // let a renewal overwrite every such script with the new code.
  if (&a == &b) return true;
  const auto& ia = a.get_impl().id;
  return !ia.empty() && ia == b.get_impl().id;
}

user_script* engine_base::renew_user_script(user_script& old, const std::string& new_code) {
  // Every script is unregistered and then added again in list order, so the new code keeps the
  // place of the old one.
  drop_user_scripts(user_scripts_);
  user_script* replaced = nullptr;
  for (auto& script : user_scripts_) {
    const bool is_old = same_user_script(script, old);
    // Copy first: the record is overwritten below and its code may be the argument.
    std::string code = is_old ? new_code : script.get_code();
    script = add_user_script_impl(code);
    if (is_old) replaced = &script;
  }
  return replaced;
}

noresult engine_base::bind(const std::string& name, binding_fn callback, void* arg, bool in_event) {
  if (bindings_.count(name) > 0) return make_error(error_code::duplicate);
  bindings_.emplace(name, binding_ctx{std::move(callback), arg, in_event});
  std::string code = bind_script_for(bindings_);
  if (bind_script_) {
    bind_script_ = renew_user_script(*bind_script_, code);
  } else {
    bind_script_ = add_user_script(code);
  }
  checked(eval(bind_eval_for(name)), "eval of a binding");
  return {};
}

noresult engine_base::resolve(const std::string& id, int status, const std::string& result) {
  std::string js = reply_eval_for(id, status, result);
  return dispatch([this, js = std::move(js)] { checked(eval(js), "eval of a reply"); });
}

void engine_base::on_message(const std::string& message) {
  std::string id = json_unquote(message, "id");
  std::string method = json_unquote(message, "method");
  std::string params = json_unquote(message, "params");
  auto found = bindings_.find(method);
  if (found == bindings_.end()) return;
  binding_ctx ctx = found->second;
  if (ctx.in_event) {
    ctx.callback(id, params, ctx.arg);
    return;
  }
  checked(dispatch([ctx = std::move(ctx), id = std::move(id), params = std::move(params)] {
            ctx.callback(id, params, ctx.arg);
          }),
          "dispatch of a binding call");
}

void engine_base::window_opened() { ++g_window_count; }

void engine_base::window_closed(bool skip_termination) {
  int count = g_window_count.load();
  while (count != 0 && !g_window_count.compare_exchange_weak(count, count - 1)) {
  }
  if ((count == 0 || count == 1) && !skip_termination) checked(terminate(), "terminate");
}

void engine_base::dispatch_size_default() {
  if (!init_script_added_) return;
  checked(dispatch([this] {
            if (size_set_) return;
            checked(set_size(640, 480, WEBVIEW_HINT_NONE), "set_size to the default");
            size_set_ = true;
          }),
          "dispatch of the default size");
}

std::string bind_script_for(const std::map<std::string, binding_ctx>& bindings) {
  std::vector<std::string> names;
  for (const auto& entry : bindings) names.push_back(entry.first);
  return vorlix::scripts::bind_script_for(names);
}

std::string bind_eval_for(const std::string& name) { return vorlix::scripts::bind_eval_for(name); }

std::string reply_eval_for(const std::string& id, int status, const std::string& result) {
  return vorlix::scripts::reply_eval_for(id, status, result);
}

}  // namespace webview::detail
