// What the web engine takes from the launch configuration. Set once before the first
// engine or environment exists, read-only afterwards; the engine reads no environment
// variable itself.
#pragma once
#include <string>

namespace webview::detail {

struct engine_options {
  bool transparent_window = false;    // VORLIX_TRANSPARENT present, any value
  std::wstring user_data_folder;      // VORLIX_WEBVIEW2_DATA (1-259 units), else empty
  std::wstring browser_arguments;     // WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS, else empty
  std::string user_agent;             // VORLIX_UA, else empty (the engine's default)
  bool developer_tools = false;       // VORLIX_DEBUG
  bool browser_accelerators = false;  // VORLIX_BROWSERACCEL
};

void set_engine_options(engine_options options);
const engine_options& current_engine_options();

}  // namespace webview::detail
