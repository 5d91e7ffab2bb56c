// The screen model every coordinate on the wire refers to: one record per monitor, with a
// logical origin laid out so that screens of different scales join edge to edge in
// logical pixels, and the conversions between logical and device pixels. Pure: the Win32
// side collects the monitor records and hands them in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlix::windows {

// Nearest integer, halves away from zero; saturates at the int range, NaN gives 0.
int round_to_int(double v);
// a + b without overflow.
int saturating_add(long long a, long long b);

struct device_rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  long long width() const { return static_cast<long long>(right) - left; }
  long long height() const { return static_cast<long long>(bottom) - top; }
  bool operator==(const device_rect&) const = default;
};

struct monitor_record {
  std::uintptr_t monitor = 0;  // the system's monitor handle, as a number
  device_rect monitor_rect;
  device_rect work_rect;
  double scale = 1.0;  // effective DPI / 96
  bool primary = false;
  std::string device_name;  // GDI device name, UTF-8
};

struct screen : monitor_record {
  int x = 0, y = 0;           // logical origin
  int width = 0, height = 0;  // logical size
};

using screen_list = std::vector<screen>;

// Records in the order given (their index is the screen id), laid out from the primary.
screen_list lay_out_screens(const std::vector<monitor_record>& monitors);

// The screen that contains the logical point, else the nearest; none for an empty list.
std::optional<std::size_t> screen_at_logical(const screen_list& screens, double x, double y);

// Index of the record with that monitor handle.
std::optional<std::size_t> screen_of_monitor(const screen_list& screens, std::uintptr_t monitor);

struct device_point {
  int x = 0, y = 0;
  bool operator==(const device_point&) const = default;
};
struct logical_point {
  int x = 0, y = 0;
  bool operator==(const logical_point&) const = default;
};

device_point logical_to_device(const screen& s, double x, double y);
// A device point, as logical pixels of the global layout, through screen s.
logical_point device_to_logical(const screen& s, long long x, long long y);

}  // namespace vorlix::windows
