// WINOP operation texts, matched in their fixed order into one operation. Numbers are
// read the way the runtime's scanners read them, but huge values saturate instead of
// overflowing; a number that cannot be read leaves the operation undone.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::windows {

enum class winop_kind {
  none,
  geom,               // on: reports on
  hide,
  show,               // on: activate (the text is not exactly "show 0")
  center,
  minimize,
  restore,
  zoom,
  minsize,            // a x b
  zoomfactor,         // factor
  fullscreen_toggle,  // main window
  fullscreen_set,     // main window; on
  maximize_toggle,    // "fullscreen..." on any other window
  ontop,              // on
  resizable,          // on
  clickthrough,       // main window; on
  level,              // word
  pos,                // a, b logical
  spos,               // screen, x, y, word = unit
  pxsize,             // a x b device pixels
  fsscreen,           // screen
  onscreen,
  rescue,             // on
  hideonclose,        // main window; on
  presence,           // main window; on
};

struct winop {
  winop_kind kind = winop_kind::none;
  bool on = false;
  int a = 0, b = 0;
  int screen = -1;
  double x = 0, y = 0;
  double factor = 0;
  std::string word;
  bool operator==(const winop&) const = default;
};

// "geom 1" / "geom 0" apply to every window whatever the id; everything else needs one.
winop parse_geom(std::string_view text);
// For a resolved window; main-only rows match only when is_main.
winop parse_winop(std::string_view text, bool is_main);

// Headless mode, when the id named the main window and there is none.
enum class headless_op { none, hide, show, show_quiet, rescue_on, rescue_off };
headless_op parse_headless_winop(std::string_view text);

}  // namespace vorlix::windows
