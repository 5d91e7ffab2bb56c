// Menu accelerators as menus show and match them, and the edit roles. Pure.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::menus_input::menus {

// Every menu accelerator is a Ctrl combination; only Alt and Shift vary.
struct accelerator {
  std::string key;  // as written, after the modifier words; empty: none
  bool alt = false;
  bool shift = false;
  bool operator==(const accelerator&) const = default;
};

// "cmd+shift+s" -> s with shift; "cmd+S" -> S with shift (an upper-case letter implies it).
accelerator parse_accelerator(std::string_view text);

// "Ctrl+Alt+Shift+K"; empty when there is no key.
std::string accelerator_text(const accelerator& a);

// The entry's text: the label, then TAB and the accelerator text when there is a key.
std::string entry_text(std::string_view label, const accelerator& a);

struct edit_role {
  std::string_view role, label, accelerator;
};
// undo, redo, cut, copy, paste, selectAll; null for any other name.
const edit_role* find_edit_role(std::string_view role);

// What a role item expands to: "standard" is the edit sequence with a separator (an
// empty name) after redo; an edit role is itself; anything else is nothing.
std::vector<std::string_view> role_entries(std::string_view role);

}  // namespace vorlix::menus_input::menus
