// Flat entry points over the engine: they swallow exceptions and report codes, so the
// launcher never unwinds through them.
#pragma once
#include <string>

namespace webview::detail { class engine_base; }

namespace webview {

using webview_t = detail::engine_base*;
using dispatch_fn_t = void (*)(webview_t engine, void* arg);
using binding_fn_t = void (*)(const char* id, const char* req, void* arg);

// 0 and the engine in *out on success; otherwise the error code (-1 for anything that
// is not an engine error) and *out null. The engine always creates its own window.
int webview_create(bool debug, webview_t* out);
int webview_destroy(webview_t w);
int webview_run(webview_t w);
int webview_terminate(webview_t w);
int webview_dispatch(webview_t w, dispatch_fn_t fn, void* arg);
// Kind 0 window, 1 widget, 2 controller.
void* webview_get_native_handle(webview_t w, int kind);
int webview_set_title(webview_t w, const std::string& title);
int webview_set_size(webview_t w, int width, int height, int hint);
int webview_navigate(webview_t w, const std::string& url);
int webview_set_html(webview_t w, const std::string& html);
int webview_init(webview_t w, const std::string& js);
int webview_eval(webview_t w, const std::string& js);
// in_event: the callback runs inside the page-message event (see binding_ctx).
int webview_bind(webview_t w, const std::string& name, binding_fn_t fn, void* arg, bool in_event = false);
int webview_return(webview_t w, const std::string& id, int status, const std::string& result);

}  // namespace webview
