/*
 * Reduces the raw window inputs to the reported facts, writes them as JSON and holds back repeats.
 * The keys are written in a fixed order, so comparing the text is enough to detect a change.
 */
#include "windows/state/window_state_report.h"

#include <climits>

namespace vorlix::windows {

int screen_id_of(std::optional<std::size_t> index, bool no_screens) {
  if (no_screens) return -1;
  // The bound is checked before the cast, so the index fits an int.
  if (!index || *index > static_cast<std::size_t>(INT_MAX)) return 0;
  return static_cast<int>(*index);
}

window_state_facts window_state_of(const window_state_inputs& in) {
  window_state_facts f;
  f.fullscreen = in.main_fullscreen;
  // Fullscreen wins: a zoomed window that is also fullscreen reports maximized as false.
  f.maximized = !f.fullscreen && in.zoomed;
  f.minimized = in.iconic;
  // A given hint beats the foreground test: hint 0 on the foreground window reports unfocused,
  // while -1 uses the foreground test.
  f.focused = in.focus_hint >= 0 ? in.focus_hint != 0 : in.foreground;
  f.screen_id = screen_id_of(in.screen_index, in.no_screens);
  return f;
}

std::string window_state_json(const window_state_facts& f) {
  auto b = [](bool v) { return v ? "true" : "false"; };
  std::string out = "{\"fullscreen\":";
  out += b(f.fullscreen);
  out += ",\"maximized\":";
  out += b(f.maximized);
  out += ",\"minimized\":";
  out += b(f.minimized);
  out += ",\"focused\":";
  out += b(f.focused);
  out += ",\"screenId\":" + std::to_string(f.screen_id) + "}";
  return out;
}

std::optional<std::string> last_window_states::report(const std::string& window_id, const std::string& json) {
  if (window_id.empty()) return std::nullopt;
  auto found = last_.find(window_id);
  if (found != last_.end() && found->second == json) return std::nullopt;
  last_[window_id] = json;
  return "WINSTATE " + window_id + " " + json;
}

}  // namespace vorlix::windows
