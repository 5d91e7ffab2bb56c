// "WINSTATE" events: a window's fullscreen, maximized, minimized and focus state and its
// screen, sent only when the text differs from the last one sent for that window id.
#pragma once
#include <map>
#include <optional>
#include <string>

namespace vorlix::windows {

struct window_state_facts {
  bool fullscreen = false;
  bool maximized = false;
  bool minimized = false;
  bool focused = false;
  int screen_id = 0;
};

// What the window procedure knows when it reports. focus_hint: -1 not given, 0 or 1.
struct window_state_inputs {
  bool main_fullscreen = false;  // the main window's fullscreen flag, false for others
  bool zoomed = false;
  bool iconic = false;
  int focus_hint = -1;
  bool foreground = false;
  std::optional<std::size_t> screen_index;  // of the window's monitor in the screen list
  bool no_screens = false;
};

window_state_facts window_state_of(const window_state_inputs& in);

// Index of the monitor; 0 when it is not in the list; -1 when the list is empty.
int screen_id_of(std::optional<std::size_t> index, bool no_screens);

std::string window_state_json(const window_state_facts& f);

// The last text sent per window id.
class last_window_states {
 public:
  // The event line to send, or none when the text is what was sent last for this id.
  std::optional<std::string> report(const std::string& window_id, const std::string& json);
  void forget(const std::string& window_id) { last_.erase(window_id); }

 private:
  std::map<std::string, std::string> last_;
};

}  // namespace vorlix::windows
