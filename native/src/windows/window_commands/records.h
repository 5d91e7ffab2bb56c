#pragma once
#include <string>

namespace vorlix::windows::window_commands {

struct title {
  std::string text;
  bool operator==(const title&) const = default;
};
struct title_at {
  std::string window, text;
  bool operator==(const title_at&) const = default;
};
// SIZE targets "main"; SIZE@ any window id.
struct size {
  std::string window;
  int width = 0, height = 0;
  bool operator==(const size&) const = default;
};

}  // namespace vorlix::windows::window_commands
