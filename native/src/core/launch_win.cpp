#include <windows.h>
#include <ole2.h>

#include <cstdio>

#include "core/environment.h"
#include "core/launch.h"
#include "core/launch_config.h"
#include "core/shutdown.h"
#include "webview/detail/engine_base.h"
#include "text/text.h"
#include "engine/dpi_awareness.h"
#include "windows/app_icon.h"
#include "windows/host_subclass_win.h"
#include "windows/theme.h"
#include "windows/window_flags.h"
#include "wire/link.h"
#include "wire/reader_actions.h"
#include "wire/ui_queue.h"

namespace vorlix::core {

namespace {

// Services, CI runners and sandboxes have no visible window station: say so plainly
// rather than fail later inside the web engine.
bool window_station_invisible() {
  HWINSTA station = GetProcessWindowStation();
  if (!station) return false;
  USEROBJECTFLAGS flags{};
  if (!GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr)) return false;
  return (flags.dwFlags & WSF_VISIBLE) == 0;
}

void use_temp_folder_as_working_directory() {
  wchar_t path[260];
  DWORD n = GetTempPathW(260, path);
  if (n > 0 && n < 260) SetCurrentDirectoryW(path);
}

}  // namespace

int launch() {
  launch_config& cfg = config();
  OleInitialize(nullptr);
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
  if (auto token = read_narrow(process_environment(), L"VORLIX_PIPE_TOKEN", 127)) wire::send_greeting(*token);
  read_developer_env(process_environment(), cfg);
  read_headless_env(process_environment(), cfg);
  return cfg.headless ? headless_launch() : normal_launch();
}

int headless_launch() {
  launch_config& cfg = config();
  cfg.headless = true;
  windows::flags().headless = true;
  engine::make_process_dpi_aware();

  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = L"VorlixHost";
  RegisterClassExW(&wc);
  std::wstring caption = text::utf8_to_utf16(cfg.title);
  HWND host = CreateWindowExW(WS_EX_TOOLWINDOW, L"VorlixHost", caption.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr,
                              instance, nullptr);
  if (!host) {
    std::fputs("launcher: cannot create the host window\n", stderr);
    return 1;
  }
  windows::install_host_subclass(host);
  wire::set_ui_host_window(host);

  read_policies_env(process_environment(), cfg);
  read_autodialog_env(process_environment(), cfg);
  // The icon serves the tray and the application-icon command; no window shows it.
  read_icon_env(process_environment(), cfg);
  if (!cfg.icon_path.empty()) windows::set_app_icon(windows::load_app_icon(cfg.icon_path));
  read_activation_env(process_environment(), cfg);
  windows::flags().accessory = cfg.accessory;

  windows::report_theme_at_startup();
  wire::start_reader_thread();

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  shut_down(nullptr);
}

}  // namespace vorlix::core
