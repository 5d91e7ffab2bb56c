// Registered hotkeys: number -> name. Numbers count from 1 on every registration attempt
// and are never reused. Pure; process-wide, UI thread only (hotkey_names()).
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::menus_input::hotkeys {

inline constexpr std::string_view error_unusable = "needs exactly one known key plus modifiers";
inline constexpr std::string_view error_refused = "the system refused it (another app may hold it)";

class hotkey_table {
 public:
  int next_number() { return ++counter_; }
  void add(int number, std::string name) { names_[number] = std::move(name); }
  // Removes and returns every number registered under the name.
  std::vector<int> take(std::string_view name);
  const std::string* name_of(int number) const;
  std::size_t size() const { return names_.size(); }

 private:
  int counter_ = 0;
  std::map<int, std::string> names_;
};

hotkey_table& hotkey_names();

// GOT payloads.
std::string register_reply(std::string_view error);  // empty error: ok
std::string keystroke_reply(bool ok);

}  // namespace vorlix::menus_input::hotkeys
