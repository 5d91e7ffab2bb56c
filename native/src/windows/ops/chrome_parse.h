// CHROME's seven TAB-separated fields, read into what each one changes. An empty or
// missing field leaves its aspect alone.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vorlix::windows {

struct window_controls {
  bool system_menu = false, minimize_box = false, maximize_box = false;
  bool operator==(const window_controls&) const = default;
};

enum class backdrop { none, transient_window, main_window };

struct chrome_request {
  std::optional<bool> frame;  // has a caption
  std::optional<bool> show_menu_bar;
  std::optional<window_controls> controls;
  std::optional<bool> square_corners;
  std::optional<bool> transparent;
  std::string transparent_field;  // as sent, for the debug log
  std::optional<backdrop> backdrop_kind;
  bool rebuild_menu = false;  // a field that decides whether a menu bar may show was present
  bool operator==(const chrome_request&) const = default;
};

chrome_request parse_chrome(const std::vector<std::string>& fields);

// "all", "none", or the words "close", "minimize", "maximize" anywhere in the text.
window_controls parse_window_controls(const std::string& field);
backdrop parse_backdrop(const std::string& field);

// Hit-test code (HTLEFT ... HTBOTTOMRIGHT) of a RESIZEWIN edge word.
int resize_edge_code(const std::string& edge);

}  // namespace vorlix::windows
