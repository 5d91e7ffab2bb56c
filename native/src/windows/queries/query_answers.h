// The JSON texts of the GET answers, built from facts the Win32 side reads. Pure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windows/state/screen_layout.h"

namespace vorlix::windows {

// "[" "main"? then every registry id "]".
std::string window_list_json(bool has_main, const std::vector<std::string>& ids);

struct window_query_facts {
  device_rect window;  // outer rectangle, device pixels
  long long client_width = 0, client_height = 0;
  double window_scale = 1.0;
  device_rect monitor;  // the nearest monitor's rectangle
  double monitor_scale = 1.0;
  const screen* on_screen = nullptr;  // that monitor's record (or the first); none: empty list
  std::size_t screen_index = 0;
  bool fullscreen = false, minimized = false, visible = false, focused = false;
  bool always_on_top = false, resizable = false, click_through = false;
  std::string level = "normal";
  bool frame = true;
  bool system_menu = false, minimize_box = false, maximize_box = false;
  bool square_corners = false;
};
std::string window_query_json(const window_query_facts& f);

struct mouse_facts {
  long long x = 0, y = 0;                  // cursor, device pixels
  long long client_x = 0, client_y = 0;    // cursor in the window's client coordinates
  long long client_width = 0, client_height = 0;
  double window_scale = 1.0;
  const screen* on_screen = nullptr;
  std::size_t screen_index = 0;
};
std::string mouse_json(const mouse_facts& f);

// Index of the foreground screen; 0 when its monitor is not listed; null without screens.
std::string fgscreen_json(std::optional<std::size_t> index, bool no_screens);

// Seconds since the last input; the tick difference is taken in 32 bits (wraps).
std::string idle_json(std::uint32_t now_tick, std::uint32_t last_input_tick);

struct power_status {
  std::uint8_t ac_line_status = 255;
  std::uint8_t battery_flag = 128;
  std::uint8_t battery_life_percent = 255;
  std::uint32_t battery_life_time = 0xFFFFFFFFu;  // seconds; all ones: unknown
};
std::string battery_json(const power_status& p);

// "C:\\Apps\\Tool.exe" -> "Tool": after the last separator, before the last ".exe".
std::string process_name_of(std::string_view image_path);
std::string frontmost_json(const std::optional<std::string>& name, std::uint32_t pid);

// The tray icon's rectangle in logical pixels through its screen; device values without one.
std::string traypos_json(const device_rect& r, const screen* s);

struct menu_item_state {
  std::string label;  // without accelerator text
  bool checked = false;
  bool enabled = true;
};
std::string menu_item_json(const std::optional<menu_item_state>& item);

}  // namespace vorlix::windows
