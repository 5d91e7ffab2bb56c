// What a run of the executable does, chosen from its command line alone.
#pragma once
#include <string>
#include <string_view>

#include "core/launch_config.h"

namespace vorlix::core {

enum class launcher_mode { embed_icon, usage, spawn, run, open, handoff, normal_launch };

// argv holds argc UTF-8 strings (argv may be null when argc is 0). The first row that
// matches wins, so a mode word without its own argument count falls through: with a
// count of 3, "--open" is a page name.
launcher_mode select_mode(int argc, const char* const* argv);

// The positional arguments of a normal launch (argc >= 3).
struct launch_arguments {
  std::string page;
  std::string pipe_name;
  std::string title = "vorlix";
  int width = 960;
  int height = 640;
  std::string version = "0.0.0";
};
launch_arguments launch_arguments_of(int argc, const char* const* argv);

// "WxH": a value the scan does not reach keeps what width or height held.
void parse_size_argument(std::string_view text, int& width, int& height);

// Case-sensitive "http://" or "https://"; anything else is a file to turn into a file URL.
bool page_is_url(std::string_view page);

// Page (classified), pipe name, title, size and version into the configuration.
void store_launch_arguments(const launch_arguments& args, launch_config& config);

// The usage text for standard error; `program` may be null when there was no argument 0.
std::string usage_text(const char* program);

}  // namespace vorlix::core
