// The process-wide launch configuration: written on the main thread before any other
// thread starts, read-only afterwards.
#pragma once
#include <string>

namespace vorlix::core {

struct launch_config {
  std::string page;
  bool page_is_url = false;
  std::string pipe_name;
  std::string title = "vorlix";
  int width = 960;
  int height = 640;
  std::string version = "0.0.0";

  std::string pipe_token;           // VORLIX_PIPE_TOKEN (1-127 bytes), sent as the greeting
  bool launcher_debug = false;      // VORLIX_LAUNCHER_DEBUG present
  bool developer_mode = false;      // VORLIX_DEBUG
  bool open_devtools = false;       // VORLIX_DEBUG=open
  bool browser_accel = false;       // VORLIX_BROWSERACCEL
  bool headless = false;            // VORLIX_NO_MAIN_WINDOW=1
  bool transparent = false;         // VORLIX_TRANSPARENT starts with "1"
  bool transparent_present = false; // VORLIX_TRANSPARENT set at all (the engine's window rule)
  bool accessory = false;           // VORLIX_ACTIVATION=accessory
  bool defer_show = false;          // VORLIX_DEFER_SHOW=1
  std::string icon_path;            // VORLIX_ICON (loaded by the shell)
  std::string downloads_policy;     // VORLIX_DOWNLOADS
  std::string popups_policy;        // VORLIX_POPUPS
  std::string inject_script;        // VORLIX_INJECT
  std::string page_policy;          // VORLIX_POLICY: which pages may call, navigate, open popups, read shares
  std::string user_agent;           // VORLIX_UA
  std::wstring webview2_data;       // VORLIX_WEBVIEW2_DATA
  std::wstring browser_arguments;   // WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS
  std::wstring app_exe;             // VORLIX_APP_EXE
  std::string test_autodlg;         // VORLIX_TEST_AUTODLG
  std::string test_autodlg_answer;  // VORLIX_TEST_AUTODLG_ANSWER
  std::string main_window_level = "normal";
};

// The one instance of the process.
launch_config& config();

}  // namespace vorlix::core
