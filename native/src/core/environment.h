// Reading the VORLIX_ environment variables into the launch configuration.
//
// Every value is read through the UTF-16 environment interface; the "narrow" ones are
// then used as UTF-8 and their accepted lengths count UTF-8 bytes. A value that is
// empty or longer than its accepted length counts as unset.
//
// The launch calls each reader once, at its start-up step:
//   after the greeting (common step 7)      read_developer_env   VORLIX_DEBUG, VORLIX_BROWSERACCEL
//   next (common step 8)                    read_headless_env    VORLIX_NO_MAIN_WINDOW
//   normal: after taking the main window    read_transparent_env VORLIX_TRANSPARENT
//   normal: identity / both: shortcut       read_app_exe_env     VORLIX_APP_EXE
//   normal: document-start scripts          read_inject_env      VORLIX_INJECT
//   normal: web view settings               read_user_agent_env  VORLIX_UA
//   normal: after devtools / headless       read_policies_env    VORLIX_DOWNLOADS, VORLIX_POPUPS
//   before unattended answering             read_autodialog_env  VORLIX_TEST_AUTODLG
//   normal: cloak decision / headless       read_activation_env  VORLIX_ACTIVATION, VORLIX_DEFER_SHOW
//   application icon                        read_icon_env        VORLIX_ICON
//   WebView2 environment creation           read_webview2_data_env VORLIX_WEBVIEW2_DATA
// VORLIX_PIPE_TOKEN belongs to the pipe link's greeting; VORLIX_LAUNCHER_DEBUG is
// tested each time through launcher_debug().
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "core/launch_config.h"

namespace vorlix::core {

// Where the values come from: the process environment, or a table in tests.
class environment_source {
 public:
  virtual ~environment_source() = default;
  // The GetEnvironmentVariableW contract: when the value and its terminator fit into
  // `capacity` units, copies them and returns the value's length (0 for an empty
  // value); otherwise returns the size needed, terminator included. 0 when unset.
  virtual std::size_t get(const wchar_t* name, wchar_t* buffer, std::size_t capacity) = 0;
};

// 1..max_bytes bytes of UTF-8, else nothing.
std::optional<std::string> read_narrow(environment_source& env, const wchar_t* name,
                                       std::size_t max_bytes);
// 1..max_units UTF-16 units, else nothing.
std::optional<std::wstring> read_wide(environment_source& env, const wchar_t* name,
                                      std::size_t max_units);
// Any length: the size is asked first, then a buffer one larger is filled. Nothing when
// empty, unset, or when the value grew between the two reads.
std::optional<std::string> read_unbounded(environment_source& env, const wchar_t* name);
// Set at all, an empty value included.
bool is_present(environment_source& env, const wchar_t* name);

void read_developer_env(environment_source& env, launch_config& config);
void read_headless_env(environment_source& env, launch_config& config);
void read_transparent_env(environment_source& env, launch_config& config);
void read_app_exe_env(environment_source& env, launch_config& config);
void read_inject_env(environment_source& env, launch_config& config);
void read_user_agent_env(environment_source& env, launch_config& config);
void read_policies_env(environment_source& env, launch_config& config);
void read_autodialog_env(environment_source& env, launch_config& config);
void read_activation_env(environment_source& env, launch_config& config);
void read_icon_env(environment_source& env, launch_config& config);
void read_webview2_data_env(environment_source& env, launch_config& config);

// Windows only: the process environment.
environment_source& process_environment();
// Windows only: VORLIX_LAUNCHER_DEBUG is set (asked anew on every call).
bool launcher_debug();

}  // namespace vorlix::core
