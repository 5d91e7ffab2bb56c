#include "webview/api.h"

#include "webview/detail/win32_edge_engine.h"

namespace webview {

namespace {

using detail::engine_base;
using detail::noresult;

constexpr int null_engine = static_cast<int>(error_code::invalid_argument);

// A null handle gives null_engine without running f, a library exception gives its own code and
// anything else thrown gives unspecified, so no exception leaves guarded.
template <typename F>
int guarded(webview_t w, F&& f) {
  if (!w) return null_engine;
  try {
    noresult r = f(*w);
    return r.error().code_value();
  } catch (const exception& e) {
    return e.code();
  } catch (...) {
    return static_cast<int>(error_code::unspecified);
  }
}

}  // namespace

int webview_create(bool debug, webview_t* out) {
  if (out) *out = nullptr;
  try {
    auto* engine = new detail::win32_edge_engine(debug);
    if (out) *out = engine;
    else delete engine;
    return static_cast<int>(error_code::ok);
  } catch (const exception& e) {
    return e.code();
  } catch (...) {
    return static_cast<int>(error_code::unspecified);
  }
}

int webview_destroy(webview_t w) {
  if (!w) return null_engine;
  delete w;
  return static_cast<int>(error_code::ok);
}

int webview_run(webview_t w) {
  return guarded(w, [](engine_base& e) { return e.run(); });
}

int webview_terminate(webview_t w) {
  return guarded(w, [](engine_base& e) { return e.terminate(); });
}

int webview_dispatch(webview_t w, dispatch_fn_t fn, void* arg) {
  if (!fn) return static_cast<int>(error_code::invalid_argument);
  // The inner closure captures by value because it runs after this call has returned.
  return guarded(w, [=](engine_base& e) { return e.dispatch([=] { fn(w, arg); }); });
}

void* webview_get_native_handle(webview_t w, int kind) {
  if (!w) return nullptr;
  auto r = w->handle_of(kind);
  // A pointer return has no room for a code, so every error becomes null.
  return r.ok() ? r.value() : nullptr;
}

int webview_set_title(webview_t w, const std::string& title) {
  return guarded(w, [&](engine_base& e) { return e.set_title(title); });
}

int webview_set_size(webview_t w, int width, int height, int hint) {
  return guarded(w, [&](engine_base& e) { return e.set_size(width, height, hint); });
}

int webview_navigate(webview_t w, const std::string& url) {
  return guarded(w, [&](engine_base& e) { return e.navigate(url); });
}

int webview_set_html(webview_t w, const std::string& html) {
  return guarded(w, [&](engine_base& e) { return e.show_html(html); });
}

int webview_init(webview_t w, const std::string& js) {
  return guarded(w, [&](engine_base& e) { return e.init(js); });
}

int webview_eval(webview_t w, const std::string& js) {
  return guarded(w, [&](engine_base& e) { return e.eval(js); });
}

int webview_bind(webview_t w, const std::string& name, binding_fn_t fn, void* arg, bool in_event) {
  if (!fn) return static_cast<int>(error_code::invalid_argument);
  return guarded(w, [&](engine_base& e) {
    return e.bind(
        name, [fn](const std::string& id, const std::string& req, void* a) { fn(id.c_str(), req.c_str(), a); },
        arg, in_event);
  });
}

int webview_return(webview_t w, const std::string& id, int status, const std::string& result) {
  return guarded(w, [&](engine_base& e) { return e.resolve(id, status, result); });
}

}  // namespace webview
