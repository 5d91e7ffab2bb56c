// The "screens" answer: one JSON object per screen record, named from the display
// configuration when it knows the monitor.
#pragma once
#include <map>
#include <string>

#include "windows/state/screen_layout.h"

namespace vorlix::windows {

struct display_names {
  std::string device_path;    // UTF-8, may be empty
  std::string friendly_name;  // UTF-8, may be empty
  bool internal = false;      // a laptop panel or another built-in output
};

// By source GDI device name (UTF-8); a later path with the same source replaces an earlier.
using display_config_map = std::map<std::string, display_names>;

std::string screen_json(std::size_t index, const screen& s, const display_names* names);
std::string screens_json(const screen_list& screens, const display_config_map& names);

// "%.2f" of the C locale.
std::string two_decimals(double v);

}  // namespace vorlix::windows
