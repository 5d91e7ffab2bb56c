/*
 * Pins how the launcher reads its command line. Mode selection depends on the argument count and
 * the exact text of the first argument after the program name, and anything that fits no flag form
 * falls back to a normal launch or to the usage text. The positional arguments are then read into
 * a plain struct with defaults for what is left out, and storing that struct copies it to the
 * configuration and works out there whether the page is a URL. Most tests walk a table and print
 * the failing row. The tests build their own configuration objects, so they need no order among
 * themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/mode_select.h"

using namespace vorlix::core;

namespace {
// The vector's size stands in for argc. The array has no null entry at its end, so the code under
// test has to stop at the count.
launcher_mode mode_of(std::vector<const char*> args) {
  return select_mode(static_cast<int>(args.size()), args.data());
}
}  // namespace

// Fewer than three entries give usage, whatever the flag. From there each flag has its own count:
// --embed-icon and --handoff need exactly four, --open at least four, --spawn and --run at least
// three. A flag with the wrong count is taken as a page name, so "--open pipe" is a normal launch.
// The match is exact in case and length, as "--SPAWN" and "--run " with its trailing blank show.
TEST(ModeSelect, TableInOrderWithFallThroughs) {
  using m = launcher_mode;
  struct { std::vector<const char*> args; m mode; } cases[] = {
      {{}, m::usage},
      {{"prog"}, m::usage},
      {{"prog", "page.html"}, m::usage},
      {{"prog", "--embed-icon"}, m::usage},
      {{"prog", "--spawn"}, m::usage},
      {{"prog", "page.html", "pipe"}, m::normal_launch},
      {{"prog", "--embed-icon", "a.exe", "b.png"}, m::embed_icon},
      {{"prog", "--embed-icon", "a.exe"}, m::normal_launch},
      {{"prog", "--embed-icon", "a.exe", "b.png", "x"}, m::normal_launch},
      {{"prog", "--spawn", "cmd"}, m::spawn},
      {{"prog", "--spawn", "cmd", "a", "b"}, m::spawn},
      {{"prog", "--run", "cmd"}, m::run},
      {{"prog", "--run", "cmd", "/c", "exit"}, m::run},
      {{"prog", "--open", "pipe"}, m::normal_launch},
      {{"prog", "--open", "pipe", "app.exe"}, m::open},
      {{"prog", "--open", "pipe", "app.exe", "target"}, m::open},
      {{"prog", "--handoff", "pipe"}, m::normal_launch},
      {{"prog", "--handoff", "pipe", "msg"}, m::handoff},
      {{"prog", "--handoff", "pipe", "msg", "x"}, m::normal_launch},
      {{"prog", "--SPAWN", "x"}, m::normal_launch},
      {{"prog", "--run ", "x"}, m::normal_launch},
      {{"prog", "--Embed-icon", "a.exe", "b.png"}, m::normal_launch},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (auto* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(mode_of(c.args), c.mode) << shown;
  }
}

// data() of an empty vector may or may not be null, so the null array gets a test of its own.
TEST(ModeSelect, NoArrayAtAll) { EXPECT_EQ(select_mode(0, nullptr), launcher_mode::usage); }

// Omitted values take defaults, but an empty title that was given stays empty. The size is read
// number by number: "800" sets the width and leaves 640, "abc" leaves both, text after the second
// number is ignored, and negative numbers come through unchanged. The last row shows that flags
// mean nothing here: "--embed-icon" becomes the page and "b" the title.
TEST(LaunchArguments, PositionalsAndDefaults) {
  struct {
    std::vector<const char*> args;
    std::string title;
    int w, h;
    std::string version;
  } cases[] = {
      {{"p", "page", "pipe"}, "vorlix", 960, 640, "0.0.0"},
      {{"p", "page", "pipe", "My App"}, "My App", 960, 640, "0.0.0"},
      {{"p", "page", "pipe", "T", "800x600"}, "T", 800, 600, "0.0.0"},
      {{"p", "page", "pipe", "T", "800"}, "T", 800, 640, "0.0.0"},
      {{"p", "page", "pipe", "T", "abc"}, "T", 960, 640, "0.0.0"},
      {{"p", "page", "pipe", "T", "1024x768 more"}, "T", 1024, 768, "0.0.0"},
      {{"p", "page", "pipe", "T", "-5x-7"}, "T", -5, -7, "0.0.0"},
      {{"p", "page", "pipe", "", "", "1.2.3"}, "", 960, 640, "1.2.3"},
      {{"p", "page", "pipe", "T", "1x2", "9", "ignored", "too"}, "T", 1, 2, "9"},
      {{"p", "--embed-icon", "a", "b", "c"}, "b", 960, 640, "0.0.0"},
  };
  for (const auto& c : cases) {
    auto a = launch_arguments_of(static_cast<int>(c.args.size()), c.args.data());
    // Rows need at least three entries, because page and pipe name are compared by index.
    EXPECT_EQ(a.page, c.args[1]);
    EXPECT_EQ(a.pipe_name, c.args[2]);
    EXPECT_EQ(a.title, c.title);
    EXPECT_EQ(a.width, c.w);
    EXPECT_EQ(a.height, c.h);
    EXPECT_EQ(a.version, c.version);
  }
}

// Both slashes belong to the prefix, so "http:/x" is not a URL.
TEST(PageIsUrl, CaseSensitivePrefixes) {
  struct { const char* page; bool url; } cases[] = {
      {"http://localhost:3000/", true},  {"https://example.com", true},
      {"HTTP://example.com", false},     {"Https://example.com", false},
      {"file:///C:/a.html", false},      {"about:blank", false},
      {"C:\\app\\index.html", false},    {"http:/x", false},
      {"app://index", false},            {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(page_is_url(c.page), c.url) << c.page;
}

TEST(StoreLaunchArguments, FillsConfiguration) {
  launch_config cfg;
  launch_arguments a;
  a.page = "https://x";
  a.pipe_name = "\\\\.\\pipe\\p";
  a.title = "T";
  a.width = 1;
  a.height = 2;
  a.version = "3";
  store_launch_arguments(a, cfg);
  EXPECT_EQ(cfg.page, "https://x");
  EXPECT_TRUE(cfg.page_is_url);
  EXPECT_EQ(cfg.pipe_name, a.pipe_name);
  EXPECT_EQ(cfg.title, "T");
  EXPECT_EQ(cfg.width, 1);
  EXPECT_EQ(cfg.height, 2);
  EXPECT_EQ(cfg.version, "3");
  // The second store goes into the same object, which proves that the flag is worked out anew and
  // can also go back to false.
  a.page = "HTTP://x";
  store_launch_arguments(a, cfg);
  EXPECT_FALSE(cfg.page_is_url);
}

// A null program name is replaced by "vorlix-launcher" in both lines.
TEST(UsageText, NamesTheProgramTwice) {
  EXPECT_EQ(usage_text("C:\\bin\\vorlix.exe"),
            "usage: C:\\bin\\vorlix.exe <html-file-or-url> <pipe-name> [title] [WxH] [version]\n"
            "       C:\\bin\\vorlix.exe --embed-icon <exe> <png>\n");
  EXPECT_EQ(usage_text(nullptr),
            "usage: vorlix-launcher <html-file-or-url> <pipe-name> [title] [WxH] [version]\n"
            "       vorlix-launcher --embed-icon <exe> <png>\n");
  // A "%s" in the name is text, not a format.
  EXPECT_EQ(usage_text("%s%n").substr(0, 12), "usage: %s%n ");
}

TEST(LaunchConfig, OneInstanceWithDefaults) {
  EXPECT_EQ(&config(), &config());
  // Defaults are read from a new object, since the shared one may have been changed by other code
  // in the process.
  launch_config fresh;
  EXPECT_EQ(fresh.title, "vorlix");
  EXPECT_EQ(fresh.width, 960);
  EXPECT_EQ(fresh.height, 640);
  EXPECT_EQ(fresh.version, "0.0.0");
  EXPECT_EQ(fresh.main_window_level, "normal");
}
