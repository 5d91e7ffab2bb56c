// The launch with the web engine and the main window, from engine creation to the end
// of its message loop.
#include <windows.h>
#include <dwmapi.h>
#include <wrl/client.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "bridge/page_call_win.h"
#include "core/environment.h"
#include "core/launch.h"
#include "core/launch_config.h"
#include "core/shutdown.h"
#include "engine/webview_settings.h"
#include "page_scripts.h"
#include "text/text.h"
#include "webview/api.h"
#include "webview/detail/win32_edge_engine.h"
#include "windows/app_icon.h"
#include "windows/host_subclass_win.h"
#include "windows/taskbar_presence.h"
#include "windows/theme.h"
#include "windows/window_flags.h"
#include "windows/window_registry.h"
#include "wire/reader_actions.h"
#include "wire/ui_queue.h"

namespace vorlix::core {

namespace {

using webview::detail::engine_base;
using webview::detail::win32_edge_engine;

constexpr UINT_PTR deferred_show_timer = 28931;

void invoke_binding(const char* id, const char* request, void*) {
  std::string req = request ? request : "";
  bridge::on_page_invoke(id ? id : "", req.empty() ? nullptr : &req);
}

void set_cloak(HWND hwnd, bool on) {
  BOOL value = on ? TRUE : FALSE;
  DwmSetWindowAttribute(hwnd, DWMWA_CLOAK, &value, sizeof value);
}

int window_dpi(HWND hwnd) {
  using get_dpi_fn = UINT(WINAPI*)(HWND);
  static auto get_dpi = reinterpret_cast<get_dpi_fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = get_dpi ? get_dpi(hwnd) : 0;
  return dpi ? static_cast<int>(dpi) : 96;
}

// The engine sizes in whole DPI steps; this makes the client area exactly the requested
// logical size at the window's scale.
void correct_client_size(HWND hwnd, int width, int height) {
  double scale = window_dpi(hwnd) / 96.0;
  windows::set_client_size(hwnd, static_cast<int>(std::lround(width * scale)),
                           static_cast<int>(std::lround(height * scale)));
}

}  // namespace

int normal_launch() {
  launch_config& cfg = config();
  environment_source& env = process_environment();
  auto& flags = windows::flags();

  webview::webview_t created = nullptr;
  if (webview::webview_create(cfg.developer_mode, &created) != 0 || !created) {
    std::fputs("launcher: failed to create webview (is the WebView2 runtime installed?)\n", stderr);
    return 1;
  }
  std::unique_ptr<engine_base> engine(created);

  HWND hwnd = static_cast<HWND>(webview::webview_get_native_handle(created, 0));
  windows::main_window().hwnd = hwnd;
  windows::install_host_subclass(hwnd);
  wire::attach_ui_engine(created);

  read_transparent_env(env, cfg);
  flags.main_transparent = cfg.transparent;
  read_app_exe_env(env, cfg);
  // Window identity and the Start-menu shortcut come with the taskbar and toast services.

  webview::webview_bind(created, "__invoke", &invoke_binding, nullptr);

  read_inject_env(env, cfg);
  webview::webview_init(created, "window.__VORL_WIN = 'main';");
  webview::webview_init(created, scripts::client_shim());
  if (!cfg.inject_script.empty()) webview::webview_init(created, cfg.inject_script);

  auto& main = windows::main_window();
  main.controller = static_cast<ICoreWebView2Controller*>(webview::webview_get_native_handle(created, 2));
  if (main.controller) main.controller->get_CoreWebView2(&main.webview);
  read_user_agent_env(env, cfg);
  engine::apply_launcher_settings(main.webview.Get());

  if (cfg.open_devtools && main.webview) main.webview->OpenDevToolsWindow();
  read_policies_env(env, cfg);
  read_autodialog_env(env, cfg);
  // Navigation handlers, unattended answering, context menus, drag and drop, accelerators
  // and share-file serving register here as those parts arrive.

  if (main.controller) main.controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  engine::apply_user_agent(main.webview.Get());

  read_activation_env(env, cfg);
  flags.accessory = cfg.accessory;
  const bool cloaked = cfg.accessory || cfg.defer_show;
  if (cloaked) set_cloak(hwnd, true);

  webview::webview_set_title(created, cfg.title);
  webview::webview_set_size(created, cfg.width, cfg.height, webview::WEBVIEW_HINT_NONE);
  engine->mark_size_set();
  correct_client_size(hwnd, cfg.width, cfg.height);

  read_icon_env(env, cfg);
  if (HICON icon = windows::load_app_icon(cfg.icon_path)) {
    windows::set_app_icon(icon);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }

  std::string url = cfg.page_is_url ? cfg.page : text::file_url_of(cfg.page);
  if (launcher_debug()) std::fprintf(stderr, "launcher: navigate %s\n", url.c_str());
  if (int rc = webview::webview_navigate(created, url); rc != 0 && launcher_debug())
    std::fprintf(stderr, "launcher: navigate failed (%d)\n", rc);

  if (cfg.accessory) {
    ShowWindow(hwnd, SW_HIDE);
    windows::set_taskbar_presence(false);
  } else if (cfg.defer_show) {
    flags.deferred_show_pending = true;
    ShowWindow(hwnd, SW_HIDE);
    SetTimer(hwnd, deferred_show_timer, 3000, nullptr);
  }
  if (cloaked) set_cloak(hwnd, false);

  windows::report_theme_at_startup();
  wire::start_reader_thread();
  engine->run();
  shut_down(std::move(engine));
}

}  // namespace vorlix::core
