/*
 * Keeps the number-to-name map behind hotkeys and builds the JSON replies for registration and
 * keystrokes.
 */
#include "menus_input/hotkeys/hotkey_table.h"

#include "text/text.h"

namespace vorlix::menus_input::hotkeys {

// Scans the whole map because it is keyed by number; erase returns the next iterator, which keeps
// the loop valid.
std::vector<int> hotkey_table::take(std::string_view name) {
  std::vector<int> out;
  for (auto it = names_.begin(); it != names_.end();) {
    if (it->second == name) {
      out.push_back(it->first);
      it = names_.erase(it);
    } else {
      ++it;
    }
  }
  return out;
}

// The pointer refers into the map, so it must not be used after take removes that entry.
const std::string* hotkey_table::name_of(int number) const {
  auto it = names_.find(number);
  return it == names_.end() ? nullptr : &it->second;
}

hotkey_table& hotkey_names() {
  static hotkey_table table;
  return table;
}

std::string register_reply(std::string_view error) {
  if (error.empty()) return "{\"ok\":true}";
  return "{\"ok\":false,\"error\":" + text::json_quote(error) + "}";
}

std::string keystroke_reply(bool ok) { return std::string("{\"ok\":") + (ok ? "true" : "false") + ",\"trusted\":true}"; }

}  // namespace vorlix::menus_input::hotkeys
