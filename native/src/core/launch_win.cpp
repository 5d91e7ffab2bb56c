#include <windows.h>
#include <ole2.h>

#include <cstdio>

#include "bridge/policy/launch_policy.h"
#include "bridge/secondary_bridge.h"
#include "core/command_table.h"
#include "core/environment.h"
#include "core/features.h"
#include "core/launch.h"
#include "core/launch_config.h"
#include "core/quit/post_quit.h"
#include "core/shutdown.h"
#include "webview/detail/engine_base.h"
#include "engine/dpi_awareness.h"
#include "menus_input/tray/tray_icon.h"
#include "platform/debug_log.h"
#include "platform/posted_messages.h"
#include "platform/message_loop_win.h"
#include "platform/window_class.h"
#include "services/dialogs/dialogs_win.h"
#include "services/downloads/downloads_win.h"
#include "text/text.h"
#include "webview/detail/engine_options.h"
#include "webviews/launch_facts.h"
#include "windows/app_icon.h"
#include "windows/application.h"
#include "windows/hooks.h"
#include "windows/host_subclass_win.h"
#include "windows/theme/theme.h"
#include "windows/window_registry.h"
#include "wire/link.h"
#include "wire/reader.h"
#include "wire/ui_queue.h"

namespace vorlix::core {

namespace {

// Services, CI runners and sandboxes have no visible window station: say so plainly
// rather than fail later inside the web engine.
bool window_station_invisible() {
  HWINSTA station = GetProcessWindowStation();
  // A query that fails counts as visible here and below, so a run is refused only on a definite
  // answer from the system.
  if (!station) return false;
  USEROBJECTFLAGS flags{};
  if (!GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr)) return false;
  return (flags.dwFlags & WSF_VISIBLE) == 0;
}

void use_temp_folder_as_working_directory() {
  wchar_t path[260];
  DWORD n = GetTempPathW(260, path);
  // GetTempPathW returns 0 on failure and the needed length when the buffer is too small, so a
  // count of 260 or more means the path was not written. In both cases the working directory stays
  // as it was.
  if (n > 0 && n < 260) SetCurrentDirectoryW(path);
}

}  // namespace

// The configuration is read once; the engine and the features get what they need of it.
void configure(launch_config& cfg) {
  read_launch_environment(process_environment(), cfg);
  platform::debug_enabled = cfg.launcher_debug;
  services::dialogs::set_unattended_setting(cfg.test_autodlg, cfg.test_autodlg_answer);
  webview::detail::engine_options options;
  options.transparent_window = cfg.transparent_present;
  options.user_data_folder = cfg.webview2_data;
  options.browser_arguments = cfg.browser_arguments;
  options.user_agent = cfg.user_agent;
  options.developer_tools = cfg.developer_mode;
  options.browser_accelerators = cfg.browser_accel;
  webview::detail::set_engine_options(std::move(options));
  auto& main = windows::window_registry().main;
  main.headless = cfg.headless;
  main.accessory = cfg.accessory;
  main.transparent = cfg.transparent;
  webviews::set_launch_facts({cfg.page_is_url ? cfg.page : text::file_url_of(cfg.page), cfg.popups_policy});
  bridge::set_secondary_page_options({cfg.inject_script, cfg.open_devtools});
  bridge::policy::apply_launch_policy(cfg.page_policy);
  windows::application() = {cfg.title, cfg.app_exe};
  menus_input::tray::set_application_title(cfg.title);
  services::downloads::set_download_policy(cfg.downloads_policy);
}

// Call it after register_features(), so the table holds its handlers before the thread can look
// one up.
void start_reader() { wire::start_reader_thread(command_table(), command_handlers(), &quit::post_quit); }

int launch() {
  launch_config& cfg = config();
  OleInitialize(nullptr);
  platform::install_posted_message_filter();
  use_temp_folder_as_working_directory();
  if (window_station_invisible()) {
    std::fputs(
        "vorlix: cannot create the webview window: this process has no visible window station "
        "(service/CI/sandbox session?).\nvorlix: the app code is likely fine; run from an interactive desktop "
        "session.\n",
        stderr);
    return 3;
  }
  if (!wire::connect(cfg.pipe_name)) {
    std::fprintf(stderr, "launcher: cannot connect to %s\n", cfg.pipe_name.c_str());
    return 1;
  }
  configure(cfg);
  if (!cfg.pipe_token.empty()) wire::send_greeting(cfg.pipe_token);
  register_features(command_handlers(), windows::feature_hooks());
  return cfg.headless ? headless_launch() : normal_launch();
}

HWND headless_startup(const launch_config& cfg) {
  engine::make_process_dpi_aware();

  platform::register_window_class(L"VorlixHost", &DefWindowProcW, nullptr, false);
  std::wstring caption = text::utf8_to_utf16(cfg.title);
  HWND host = CreateWindowExW(WS_EX_TOOLWINDOW, L"VorlixHost", caption.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!host) return nullptr;
  windows::install_host_subclass(host);
  wire::set_ui_host_window(host);

  windows::run_startup_step(windows::startup_step::identity_known);
  windows::run_startup_step(windows::startup_step::main_window_ready);
  // The icon serves the tray and the application-icon command; no window shows it.
  if (!cfg.icon_path.empty()) windows::set_app_icon(windows::load_app_icon(cfg.icon_path));
  return host;
}

int headless_launch() {
  launch_config& cfg = config();
  if (!headless_startup(cfg)) {
    std::fputs("launcher: cannot create the host window\n", stderr);
    return 1;
  }

  windows::report_theme_at_startup();
  start_reader();

  platform::run_message_loop([] { return true; });
  shut_down(nullptr);
}

}  // namespace vorlix::core
