// The decisions of the window procedures, free of any window system.
#pragma once
#include <optional>

namespace vorlix::windows {

// Minimum track size for a window at scale s; nothing to apply when both are 0 or less,
// or while the launcher itself resizes.
struct min_track {
  std::optional<int> x;
  std::optional<int> y;
};
min_track minimum_track_size(int min_width, int min_height, double scale, bool programmatic_resize);

// What WM_CLOSE does to the main window.
enum class close_action { ignore, pass_on, hide };
close_action close_decision(bool headless, bool hide_on_close, bool accessory, bool tray_present,
                            bool visible_secondary);

// Suspend and resume reports: each edge is reported once.
enum class power_report { none, sleep, wake };
power_report power_transition(bool& sleeping, bool suspend);

// Client size after a DPI change that keeps the page size in logical pixels.
struct client_size {
  int width = 0;
  int height = 0;
};
std::optional<client_size> rescaled_client(int width, int height, int old_dpi, int new_dpi);

// Outer size that gives the wanted client size; none when it already has it.
std::optional<client_size> outer_for_client(int window_w, int window_h, int client_w, int client_h,
                                            int want_w, int want_h);

}  // namespace vorlix::windows
