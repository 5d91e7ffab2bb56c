/*
 * Picks the job of a run from the argument count and the first argument, and unpacks the
 * positional arguments of a normal launch. The entry code calls select_mode() first and goes on to
 * launch_arguments_of() and store_launch_arguments() only when the answer is normal_launch.
 */
#include "core/mode_select.h"

#include <cstring>

#include "text/text.h"

namespace vorlix::core {

namespace {
bool is(const char* arg, const char* word) { return std::strcmp(arg, word) == 0; }
}  // namespace

launcher_mode select_mode(int argc, const char* const* argv) {
  // The exact count guarantees argv[2] and argv[3], which the caller passes on unchecked.
  if (argc == 4 && is(argv[1], "--embed-icon")) return launcher_mode::embed_icon;
  // Also keeps the tests below from reading argv[1] when it is missing or argv is null.
  if (argc <= 2) return launcher_mode::usage;
  if (is(argv[1], "--spawn")) return launcher_mode::spawn;
  if (is(argv[1], "--run")) return launcher_mode::run;
  // The two words above are tested earlier, so they win even with a count of 3.
  if (argc == 3) return launcher_mode::normal_launch;
  if (is(argv[1], "--open")) return launcher_mode::open;
  if (argc == 4 && is(argv[1], "--handoff")) return launcher_mode::handoff;
  return launcher_mode::normal_launch;
}

// Missing trailing arguments keep the struct's defaults: a count of 4 sets the title and leaves
// 960 by 640 and "0.0.0".
launch_arguments launch_arguments_of(int argc, const char* const* argv) {
  launch_arguments args;
  if (argc < 3) return args;
  args.page = argv[1];
  args.pipe_name = argv[2];
  if (argc >= 4) args.title = argv[3];
  if (argc >= 5) parse_size_argument(argv[4], args.width, args.height);
  if (argc >= 6) args.version = argv[5];
  return args;
}

void parse_size_argument(std::string_view text, int& width, int& height) {
  text::scan_pair(text, 'x', width, height);
}

bool page_is_url(std::string_view page) {
  return page.starts_with("http://") || page.starts_with("https://");
}

void store_launch_arguments(const launch_arguments& args, launch_config& config) {
  config.page = args.page;
  config.page_is_url = page_is_url(args.page);
  config.pipe_name = args.pipe_name;
  config.title = args.title;
  config.width = args.width;
  config.height = args.height;
  config.version = args.version;
}

std::string usage_text(const char* program) {
  // With no argument 0 there is no name to show; the executable's own name stands in.
  std::string name = program ? program : "vorlix-launcher";
  return "usage: " + name + " <html-file-or-url> <pipe-name> [title] [WxH] [version]\n       " +
         name + " --embed-icon <exe> <png>\n";
}

}  // namespace vorlix::core
