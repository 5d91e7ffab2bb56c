#include "core/environment.h"

#include <vector>

#include "text/text.h"

namespace vorlix::core {

std::optional<std::string> read_narrow(environment_source& env, const wchar_t* name,
                                       std::size_t max_bytes) {
  // A value of at most max_bytes UTF-8 bytes has at most max_bytes UTF-16 units.
  std::vector<wchar_t> buffer(max_bytes + 1);
  std::size_t length = env.get(name, buffer.data(), buffer.size());
  // A result above max_bytes is the size needed by a value that did not fit, not a count of copied
  // units. With max_bytes 7 the buffer has 8 units: a 7-unit value fits, while an 8-unit one
  // returns 9.
  if (length == 0 || length > max_bytes) return std::nullopt;
  std::string value = text::utf16_to_utf8(std::wstring_view(buffer.data(), length));
  // The limit is checked again in bytes, since one UTF-16 unit can take up to three in UTF-8: four
  // "é" are 4 units but 8 bytes, over a limit of 7.
  if (value.empty() || value.size() > max_bytes) return std::nullopt;
  return value;
}

std::optional<std::wstring> read_wide(environment_source& env, const wchar_t* name,
                                      std::size_t max_units) {
  std::vector<wchar_t> buffer(max_units + 1);
  std::size_t length = env.get(name, buffer.data(), buffer.size());
  if (length == 0 || length > max_units) return std::nullopt;
  return std::wstring(buffer.data(), length);
}

std::optional<std::string> read_unbounded(environment_source& env, const wchar_t* name) {
  std::size_t required = env.get(name, nullptr, 0);
  if (required == 0) return std::nullopt;
  std::vector<wchar_t> buffer(required + 1);
  std::size_t length = env.get(name, buffer.data(), buffer.size());
  // A four-unit value needs 5, so the buffer has 6. Growth to five units still fits; growth to six
  // returns 7 and is refused.
  if (length == 0 || length >= buffer.size()) return std::nullopt;
  return text::utf16_to_utf8(std::wstring_view(buffer.data(), length));
}

bool is_present(environment_source& env, const wchar_t* name) {
  // The size asked for includes the terminator, so a value that is set but empty gives 1 and an
  // unset one gives 0.
  return env.get(name, nullptr, 0) > 0;
}

void read_launch_environment(environment_source& env, launch_config& config) {
  read_pipe_token_env(env, config);
  read_debug_env(env, config);
  read_developer_env(env, config);
  read_headless_env(env, config);
  read_transparent_env(env, config);
  read_app_exe_env(env, config);
  read_inject_env(env, config);
  read_page_policy_env(env, config);
  read_user_agent_env(env, config);
  read_policies_env(env, config);
  read_autodialog_env(env, config);
  read_activation_env(env, config);
  read_icon_env(env, config);
  read_webview2_data_env(env, config);
  read_browser_arguments_env(env, config);
}

void read_pipe_token_env(environment_source& env, launch_config& config) {
  config.pipe_token = read_narrow(env, L"VORLIX_PIPE_TOKEN", 127).value_or("");
}

void read_debug_env(environment_source& env, launch_config& config) {
  config.launcher_debug = is_present(env, L"VORLIX_LAUNCHER_DEBUG");
}

// Up to 2047 units (the options object's capacity), else unset.
void read_browser_arguments_env(environment_source& env, launch_config& config) {
  config.browser_arguments = read_wide(env, L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", 2047).value_or(L"");
}

void read_developer_env(environment_source& env, launch_config& config) {
  auto debug = read_narrow(env, L"VORLIX_DEBUG", 7);
  // Any accepted value turns on developer mode, and "open" also sets open_devtools. A value over 7
  // bytes counts as unset and leaves both off.
  config.developer_mode = debug.has_value();
  config.open_devtools = debug == "open";
  auto accel = read_narrow(env, L"VORLIX_BROWSERACCEL", 7);
  // read_narrow does not return an empty string, so front() has a character to read. Only that
  // character counts: "10" enables this as well as "1".
  config.browser_accel = accel && accel->front() == '1';
}

void read_headless_env(environment_source& env, launch_config& config) {
  // With a limit of one byte, "10" counts as unset and leaves headless false.
  config.headless = read_narrow(env, L"VORLIX_NO_MAIN_WINDOW", 1) == "1";
}

void read_transparent_env(environment_source& env, launch_config& config) {
  auto value = read_narrow(env, L"VORLIX_TRANSPARENT", 7);
  config.transparent = value && value->front() == '1';
  // Tells an unset variable from one that is set to something else: "0" gives transparent false
  // but transparent_present true.
  config.transparent_present = is_present(env, L"VORLIX_TRANSPARENT");
}

void read_app_exe_env(environment_source& env, launch_config& config) {
  config.app_exe = read_wide(env, L"VORLIX_APP_EXE", 259).value_or(L"");
}

void read_inject_env(environment_source& env, launch_config& config) {
  config.inject_script = read_unbounded(env, L"VORLIX_INJECT").value_or("");
}

void read_page_policy_env(environment_source& env, launch_config& config) {
  config.page_policy = read_unbounded(env, L"VORLIX_POLICY").value_or("");
}

void read_user_agent_env(environment_source& env, launch_config& config) {
  config.user_agent = read_narrow(env, L"VORLIX_UA", 2047).value_or("");
}

void read_policies_env(environment_source& env, launch_config& config) {
  config.downloads_policy = read_narrow(env, L"VORLIX_DOWNLOADS", 15).value_or("");
  config.popups_policy = read_narrow(env, L"VORLIX_POPUPS", 15).value_or("");
}

void read_autodialog_env(environment_source& env, launch_config& config) {
  config.test_autodlg = read_narrow(env, L"VORLIX_TEST_AUTODLG", 15).value_or("");
  // Paths, several of them at times: as long as a variable can be.
  config.test_autodlg_answer = read_unbounded(env, L"VORLIX_TEST_AUTODLG_ANSWER").value_or("");
}

void read_activation_env(environment_source& env, launch_config& config) {
  // An empty optional compares unequal to any string, so an unset variable gives false in both
  // lines.
  config.accessory = read_narrow(env, L"VORLIX_ACTIVATION", 63) == "accessory";
  config.defer_show = read_narrow(env, L"VORLIX_DEFER_SHOW", 63) == "1";
}

void read_icon_env(environment_source& env, launch_config& config) {
  config.icon_path = read_narrow(env, L"VORLIX_ICON", 259).value_or("");
}

void read_webview2_data_env(environment_source& env, launch_config& config) {
  config.webview2_data = read_wide(env, L"VORLIX_WEBVIEW2_DATA", 259).value_or(L"");
}

}  // namespace vorlix::core
