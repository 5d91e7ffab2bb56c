/*
 * Turns facts that were read beforehand into the JSON texts of the GET answers. The builders keep
 * no state and call nothing in the system, so the same facts give the same text. Positions go from
 * device pixels through a screen record into the global logical layout that lay_out_screens
 * produced; without a record they fall back to plainer values. Text that comes from outside passes
 * through text::json_quote, so quotes or backslashes in it cannot break the JSON.
 */
#include "windows/queries/query_answers.h"

#include <cstdio>

#include "text/text.h"
#include "windows/state/screens_json.h"

namespace vorlix::windows {

namespace {
std::string num(long long v) { return std::to_string(v); }
const char* boolean(bool b) { return b ? "true" : "false"; }
// Device pixels to logical pixels; the result saturates at the int range through round_to_int. The
// scale must not be zero, which is why callers replace a bad window scale by 1.0 first.
int div_round(long long v, double scale) { return round_to_int(static_cast<double>(v) / scale); }
}  // namespace

std::string window_list_json(bool has_main, const std::vector<std::string>& ids) {
  std::string out = "[";
  if (has_main) out += "\"main\"";
  for (const auto& id : ids) {
    // More than the opening bracket means an entry is already there, so the comma is right whether
    // or not "main" was written.
    if (out.size() > 1) out += ",";
    out += text::json_quote(id);
  }
  out += "]";
  return out;
}

// Two scales are at work: the position uses the scale of the screen record, while the sizes use
// the window's own scale. The two can differ.
std::string window_query_json(const window_query_facts& f) {
  // A zero, negative or NaN scale fails the comparison and becomes 1.0, so the divisions below
  // stay defined.
  const double w = f.window_scale > 0 ? f.window_scale : 1.0;
  const screen* s = f.on_screen;
  long long x = 0, y = 0, local_x = 0, local_y = 0, px = 0, py = 0;
  if (s) {
    // Widened before subtracting, since monitors far apart could overflow an int. Example: window
    // left 4000 on a monitor starting at 3840 with scale 2 and logical origin 1920 gives px 160,
    // local_x 80 and x 2000.
    px = static_cast<long long>(f.window.left) - s->monitor_rect.left;
    py = static_cast<long long>(f.window.top) - s->monitor_rect.top;
    local_x = div_round(px, s->scale);
    local_y = div_round(py, s->scale);
    x = saturating_add(local_x, s->x);
    y = saturating_add(local_y, s->y);
  } else {
    // With no screen record only the global position is known; "local" and the "pixels" position
    // stay 0.
    x = div_round(f.window.left, w);
    y = div_round(f.window.top, w);
  }
  std::string controls = "[";
  // Without a system menu the list stays empty, even when the minimize or maximize box is set.
  // "close" comes first, so the later entries can carry their own leading comma.
  if (f.system_menu) {
    controls += "\"close\"";
    if (f.minimize_box) controls += ",\"minimize\"";
    if (f.maximize_box) controls += ",\"maximize\"";
  }
  controls += "]";

  std::string out = "{\"x\":" + num(x) + ",\"y\":" + num(y);
  // Logical sizes: a client width of 1200 device pixels at scale 1.5 is reported as 800. The raw
  // 1200 appears again under "pixels".
  out += ",\"width\":" + num(div_round(f.client_width, w)) + ",\"height\":" + num(div_round(f.client_height, w));
  out += ",\"outer\":{\"width\":" + num(div_round(f.window.width(), w));
  out += ",\"height\":" + num(div_round(f.window.height(), w)) + "}";
  out += ",\"fullscreen\":";
  out += boolean(f.fullscreen);
  out += ",\"minimized\":";
  out += boolean(f.minimized);
  out += ",\"visible\":";
  out += boolean(f.visible);
  out += ",\"focused\":";
  out += boolean(f.focused);
  out += ",\"alwaysOnTop\":";
  out += boolean(f.always_on_top);
  out += ",\"resizable\":";
  out += boolean(f.resizable);
  out += ",\"clickThrough\":";
  out += boolean(f.click_through);
  out += ",\"level\":" + text::json_quote(f.level);
  out += ",\"allSpaces\":false,\"chrome\":{\"frame\":";
  out += boolean(f.frame);
  out += ",\"windowControls\":" + controls;
  out += ",\"transparent\":false,\"vibrancy\":null,\"squareCorners\":";
  out += boolean(f.square_corners);
  out += ",\"acceptsFirstMouse\":true}";
  out += ",\"screen\":{\"width\":" + num(div_round(f.monitor.width(), w));
  out += ",\"height\":" + num(div_round(f.monitor.height(), w));
  out += ",\"scale\":" + two_decimals(f.monitor_scale) + "}";
  // 0 is also the answer without a screen record, so it does not prove that the first screen was
  // found.
  out += ",\"screenId\":" + num(s ? static_cast<long long>(f.screen_index) : 0);
  out += ",\"local\":{\"x\":" + num(local_x) + ",\"y\":" + num(local_y) + "}";
  out += ",\"pixels\":{\"x\":" + num(px) + ",\"y\":" + num(py);
  out += ",\"width\":" + num(f.client_width) + ",\"height\":" + num(f.client_height) + "}}";
  return out;
}

// The cursor is reported twice: globally through the screen record, and relative to the client
// area through the window's scale. Without a record the global position stays in device pixels.
std::string mouse_json(const mouse_facts& f) {
  const double w = f.window_scale > 0 ? f.window_scale : 1.0;
  const screen* s = f.on_screen;
  long long x = f.x, y = f.y;
  if (s) {
    logical_point p = device_to_logical(*s, f.x, f.y);
    x = p.x;
    y = p.y;
  }
  // Tested in device pixels before any rounding. The right and bottom edges are outside: with a
  // client width of 800, 799 is inside and 800 is not.
  const bool inside = f.client_x >= 0 && f.client_x < f.client_width && f.client_y >= 0 && f.client_y < f.client_height;
  std::string out = "{\"x\":" + num(x) + ",\"y\":" + num(y);
  out += ",\"window\":{\"x\":" + num(div_round(f.client_x, w)) + ",\"y\":" + num(div_round(f.client_y, w));
  out += ",\"inside\":";
  out += boolean(inside);
  out += "},\"screen\":{\"id\":" + num(s ? static_cast<long long>(f.screen_index) : 0);
  out += ",\"x\":" + num(s ? s->x : 0) + ",\"y\":" + num(s ? s->y : 0);
  out += ",\"width\":" + num(s ? s->width : 0) + ",\"height\":" + num(s ? s->height : 0);
  out += ",\"scale\":" + two_decimals(s ? s->scale : 1.0) + "}}";
  return out;
}

std::string fgscreen_json(std::optional<std::size_t> index, bool no_screens) {
  if (no_screens) return "null";
  return num(index ? static_cast<long long>(*index) : 0);
}

std::string idle_json(std::uint32_t now_tick, std::uint32_t last_input_tick) {
  // Unsigned subtraction stays right when the tick counter wraps: now 5 and last input 0xFFFFFFFB
  // give 10 ms, printed as 0.010.
  const std::uint32_t elapsed = now_tick - last_input_tick;
  char buf[64];
  std::snprintf(buf, sizeof buf, "{\"seconds\":%.3f}", elapsed / 1000.0);
  return buf;
}

std::string battery_json(const power_status& p) {
  // Bit 128 is the Windows flag for no system battery. The unknown value 255 contains it too, so
  // both answer null and the charging bit below is not read from an unknown flag.
  if (p.battery_flag & 128) return "null";
  std::string out = "{\"percent\":";
  // 255 is how Windows reports an unknown percentage.
  out += p.battery_life_percent == 255 ? "null" : num(p.battery_life_percent);
  out += ",\"charging\":";
  out += boolean(p.battery_flag & 8);
  out += ",\"plugged\":";
  // Only 1 means mains power; offline (0) and unknown (255) both give false.
  out += boolean(p.ac_line_status == 1);
  out += ",\"minutesRemaining\":";
  // Whole minutes, rounded down: 5399 seconds give 89.
  out += p.battery_life_time == 0xFFFFFFFFu ? "null" : num(p.battery_life_time / 60);
  out += "}";
  return out;
}

std::string process_name_of(std::string_view path) {
  std::size_t sep = path.find_last_of("\\/");
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  // The search is case-sensitive, so "TOOL.EXE" keeps its extension. Anything after the last
  // ".exe" is dropped with it.
  std::size_t exe = name.rfind(".exe");
  if (exe != std::string_view::npos) name = name.substr(0, exe);
  return std::string(name);
}

// A missing name becomes JSON null rather than an empty string; the pid is written either way.
std::string frontmost_json(const std::optional<std::string>& name, std::uint32_t pid) {
  return "{\"name\":" + (name ? text::json_quote(*name) : std::string("null")) + ",\"bundleId\":null,\"pid\":" +
         num(pid) + "}";
}

// Unlike the window answer, the size here is divided by the screen's scale, so 24 device pixels at
// 1.5 become 16.
std::string traypos_json(const device_rect& r, const screen* s) {
  long long x = r.left, y = r.top, w = r.width(), h = r.height();
  if (s) {
    logical_point p = device_to_logical(*s, r.left, r.top);
    x = p.x;
    y = p.y;
    w = div_round(r.width(), s->scale);
    h = div_round(r.height(), s->scale);
  }
  return "{\"x\":" + num(x) + ",\"y\":" + num(y) + ",\"width\":" + num(w) + ",\"height\":" + num(h) + "}";
}

std::string menu_item_json(const std::optional<menu_item_state>& item) {
  // A missing item is still an object, so a reader can test "exists" without handling null.
  if (!item) return "{\"exists\":false}";
  std::string out = "{\"exists\":true,\"label\":" + text::json_quote(item->label) + ",\"checked\":";
  out += boolean(item->checked);
  out += ",\"enabled\":";
  out += boolean(item->enabled);
  out += "}";
  return out;
}

}  // namespace vorlix::windows
