// Reading the VORLIX_ environment variables into the launch configuration: the only
// place that reads them. The launch reads them all once, right after connecting (the
// greeting's token first); everything else gets its values from the configuration.
//
// Every value is read through the UTF-16 environment interface; the "narrow" ones are
// then used as UTF-8 and their accepted lengths count UTF-8 bytes. A value that is
// empty or longer than its accepted length counts as unset.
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

// Every reader below, in order.
void read_launch_environment(environment_source& env, launch_config& config);

void read_pipe_token_env(environment_source& env, launch_config& config);
void read_debug_env(environment_source& env, launch_config& config);
void read_browser_arguments_env(environment_source& env, launch_config& config);
void read_developer_env(environment_source& env, launch_config& config);
void read_headless_env(environment_source& env, launch_config& config);
void read_transparent_env(environment_source& env, launch_config& config);
void read_app_exe_env(environment_source& env, launch_config& config);
void read_inject_env(environment_source& env, launch_config& config);
void read_page_policy_env(environment_source& env, launch_config& config);
void read_user_agent_env(environment_source& env, launch_config& config);
void read_policies_env(environment_source& env, launch_config& config);
void read_autodialog_env(environment_source& env, launch_config& config);
void read_activation_env(environment_source& env, launch_config& config);
void read_icon_env(environment_source& env, launch_config& config);
void read_webview2_data_env(environment_source& env, launch_config& config);

// Windows only: the process environment.
environment_source& process_environment();

}  // namespace vorlix::core
