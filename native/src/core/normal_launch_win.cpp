// The launch with the web engine and the main window, from engine creation to the end
// of its message loop.
#include <windows.h>
#include <dwmapi.h>
#include <wrl/client.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "bridge/client_shim_for.h"
#include "bridge/page_call_win.h"
#include "platform/debug_log.h"
#include "platform/dpi.h"
#include "platform/hresult_check.h"
#include "platform/message_ids.h"
#include "windows/hooks.h"
#include "core/launch.h"
#include "core/launch_config.h"
#include "core/shutdown.h"
#include "engine/startup_failure.h"
#include "engine/webview_settings.h"
#include "page_scripts.h"
#include "text/text.h"
#include "webview/api.h"
#include "webview/detail/win32_edge_engine.h"
#include "windows/app_icon.h"
#include "windows/host_subclass_win.h"
#include "windows/taskbar_presence.h"
#include "windows/theme/theme.h"
#include "windows/window_registry.h"
#include "wire/ui_queue.h"

namespace vorlix::core {

namespace {

using webview::detail::engine_base;
using webview::detail::win32_edge_engine;

// A missing and an empty request both reach the bridge as null, and a missing id as an empty
// string.
void invoke_binding(const char* id, const char* request, void*) {
  std::string req = request ? request : "";
  bridge::on_page_invoke(id ? id : "", req.empty() ? nullptr : &req);
}

// A cloaked window counts as shown to the system but is not drawn on the screen.
void set_cloak(HWND hwnd, bool on) {
  BOOL value = on ? TRUE : FALSE;
  DwmSetWindowAttribute(hwnd, DWMWA_CLOAK, &value, sizeof value);
}

// The engine sizes in whole DPI steps; this makes the client area exactly the requested
// logical size at the window's scale.
void correct_client_size(HWND hwnd, int width, int height) {
  // 96 DPI is scale 1. At 144 DPI the scale is 1.5, so a request for 960 by 640 becomes 1440 by
  // 960 pixels.
  double scale = platform::dpi_of(hwnd) / 96.0;
  windows::set_client_size(hwnd, static_cast<int>(std::lround(width * scale)),
                           static_cast<int>(std::lround(height * scale)));
}

}  // namespace

int normal_launch() {
  launch_config& cfg = config();

  webview::webview_t created = nullptr;
  if (webview::webview_create(cfg.developer_mode, &created) != 0 || !created) {
    if (const char* why = engine::startup_failure())
      std::fprintf(stderr, "launcher: %s\n", why);
    else
      std::fputs("launcher: failed to create webview (is the WebView2 runtime installed?)\n", stderr);
    return 1;
  }
  std::unique_ptr<engine_base> engine(created);

  HWND hwnd = static_cast<HWND>(
      webview::webview_get_native_handle(created, static_cast<int>(webview::detail::native_handle_kind::ui_window)));
  auto& main = windows::window_registry().main;
  main.hwnd = hwnd;
  windows::install_host_subclass(hwnd);
  wire::attach_ui_engine(created);

  // Window identity, and the Start-menu shortcut it names.
  windows::run_webview_step(windows::webview_step::window_created, {"main", hwnd, nullptr, nullptr});
  windows::run_startup_step(windows::startup_step::identity_known);

  // A page call only becomes a CALL line for the pipe writer, which never makes it wait: it
  // goes out in the turn the message arrives in, without a posted turn of its own.
  webview::webview_bind(created, "__invoke", &invoke_binding, nullptr, true);

  webview::webview_init(created, "window.__VORL_WIN = 'main';");
  webview::webview_init(created, bridge::client_shim_for(bridge::policy::page_policy(), "main"));
  if (!cfg.inject_script.empty()) webview::webview_init(created, cfg.inject_script);

  main.controller = static_cast<ICoreWebView2Controller*>(webview::webview_get_native_handle(
      created, static_cast<int>(webview::detail::native_handle_kind::browser_controller)));
  if (main.controller) platform::hr_ok(main.controller->get_CoreWebView2(&main.webview), "get_CoreWebView2");
  engine::apply_launcher_settings(main.webview.Get());
  // The main web view's own set-up steps, in this order.
  const windows::webview_context context{"main", hwnd, main.controller.Get(), main.webview.Get()};

  if (cfg.open_devtools && main.webview) platform::hr_ok(main.webview->OpenDevToolsWindow(), "OpenDevToolsWindow");
  windows::run_webview_step(windows::webview_step::document_handlers, context);
  windows::run_startup_step(windows::startup_step::main_window_ready);
  windows::run_webview_step(windows::webview_step::input_handlers, context);
  windows::run_webview_step(windows::webview_step::resource_handlers, context);

  if (main.controller) platform::hr_ok(main.controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), "MoveFocus");
  engine::apply_user_agent(main.webview.Get());

  const bool cloaked = cfg.accessory || cfg.defer_show;
  if (cloaked) set_cloak(hwnd, true);

  webview::webview_set_title(created, cfg.title);
  webview::webview_set_size(created, cfg.width, cfg.height, webview::WEBVIEW_HINT_NONE);
  engine->mark_size_set();
  correct_client_size(hwnd, cfg.width, cfg.height);

  if (HICON icon = windows::load_app_icon(cfg.icon_path)) {
    windows::set_app_icon(icon);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }

  std::string url = cfg.page_is_url ? cfg.page : text::file_url_of(cfg.page);
  platform::debug_line("launcher: navigate %s\n", url.c_str());
  if (int rc = webview::webview_navigate(created, url); rc != 0) platform::debug_line("launcher: navigate failed (%d)\n", rc);

  if (cfg.accessory) {
    ShowWindow(hwnd, SW_HIDE);
    windows::set_taskbar_presence(false);
  } else if (cfg.defer_show) {
    main.deferred_show_pending = true;
    ShowWindow(hwnd, SW_HIDE);
    SetTimer(hwnd, platform::deferred_show_timer, 3000, nullptr);
  }
  if (cloaked) set_cloak(hwnd, false);

  windows::report_theme_at_startup();
  start_reader();
  webview::detail::checked(engine->run(), "run");
  shut_down(std::move(engine));
}

}  // namespace vorlix::core
