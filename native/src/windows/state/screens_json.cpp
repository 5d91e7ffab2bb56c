/*
 * Writes the screen list as JSON, giving sizes and work areas in both logical and device pixels.
 * screens_json looks up the display names by GDI device name and passes them to screen_json, which
 * falls back to the device name when they are missing. The logical numbers use the origin and
 * scale that lay_out_screens stored, so the screens must have been laid out first.
 */
#include "windows/state/screens_json.h"

#include <cmath>
#include <cstdio>

#include "text/text.h"

namespace vorlix::windows {

std::string two_decimals(double v) {
  // JSON has no way to write infinity or NaN, so these are printed as 0.00.
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);  // finite and small: always fits
  return buf;
}

namespace {
std::string num(long long v) { return std::to_string(v); }
const char* boolean(bool b) { return b ? "true" : "false"; }
}  // namespace

// Built as a string rather than into a fixed buffer: a long device path must never cut
// the object short into invalid JSON.
std::string screen_json(std::size_t index, const screen& s, const display_names* names) {
  const device_rect& m = s.monitor_rect;
  const device_rect& w = s.work_rect;
  // The device path is preferred as the identifier; the GDI name stands in when there is no path
  // or no entry.
  std::string uid = names && !names->device_path.empty() ? names->device_path : s.device_name;
  std::string name;
  if (names && !names->friendly_name.empty())
    name = names->friendly_name;
  else if (names && names->internal)
    name = "Built-in display";
  else
    name = s.device_name;
  // Offset of the work area inside its monitor. A 48 pixel bar along the top gives off_y 48.
  const long long off_x = static_cast<long long>(w.left) - m.left;
  const long long off_y = static_cast<long long>(w.top) - m.top;

  std::string out = "{\"id\":" + num(static_cast<long long>(index));
  out += ",\"uid\":" + text::json_quote(uid);
  out += ",\"name\":" + text::json_quote(name);
  out += ",\"x\":" + num(s.x) + ",\"y\":" + num(s.y);
  out += ",\"width\":" + num(s.width) + ",\"height\":" + num(s.height);
  // The logical work area is placed in the global layout: off_y 48 at scale 1.5 adds 32 to the
  // screen's y.
  out += ",\"visible\":{\"x\":" + num(saturating_add(s.x, round_to_int(off_x / s.scale)));
  out += ",\"y\":" + num(saturating_add(s.y, round_to_int(off_y / s.scale)));
  out += ",\"width\":" + num(round_to_int(w.width() / s.scale));
  out += ",\"height\":" + num(round_to_int(w.height() / s.scale)) + "}";
  out += ",\"scale\":" + two_decimals(s.scale);
  out += ",\"primary\":";
  out += boolean(s.primary);
  out += ",\"internal\":";
  out += boolean(names && names->internal);
  out += ",\"pixels\":{\"width\":" + num(m.width()) + ",\"height\":" + num(m.height());
  // Here the work area stays relative to the monitor, unlike the logical "visible" above, which
  // includes the screen's origin.
  out += ",\"visible\":{\"x\":" + num(off_x) + ",\"y\":" + num(off_y);
  out += ",\"width\":" + num(w.width()) + ",\"height\":" + num(w.height()) + "}}}";
  return out;
}

std::string screens_json(const screen_list& screens, const display_config_map& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < screens.size(); ++i) {
    if (i) out += ",";
    auto found = names.find(screens[i].device_name);
    // The position in the list is the screen id, so the order must match the list used for other
    // answers. A null names pointer means the display configuration has no entry for this device.
    out += screen_json(i, screens[i], found == names.end() ? nullptr : &found->second);
  }
  out += "]";
  return out;
}

}  // namespace vorlix::windows
