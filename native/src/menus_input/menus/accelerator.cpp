/*
 * Parses menu accelerators, formats them for display and supplies the standard edit entries. Menu
 * building parses an item's text once, then uses the result for both its visible text and its
 * stored key.
 */
#include "menus_input/menus/accelerator.h"

#include <array>

namespace vorlix::menus_input::menus {

namespace {

constexpr auto edit_roles = std::to_array<edit_role>({
    {"undo", "Undo", "Ctrl+Z"},
    {"redo", "Redo", "Ctrl+Y"},
    {"cut", "Cut", "Ctrl+X"},
    {"copy", "Copy", "Ctrl+C"},
    {"paste", "Paste", "Ctrl+V"},
    {"selectAll", "Select All", "Ctrl+A"},
});

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// Only leading modifier words are stripped. Ctrl words are dropped without a flag because Ctrl is
// implied.
accelerator parse_accelerator(std::string_view text) {
  accelerator out;
  while (true) {
    std::size_t plus = text.find('+');
    if (plus == std::string_view::npos) break;
    std::string word = lower_ascii(text.substr(0, plus));
    if (word == "alt" || word == "opt" || word == "option") {
      out.alt = true;
    } else if (word == "shift") {
      out.shift = true;
    } else if (word != "ctrl" && word != "control" && word != "cmd" && word != "command" && word != "meta" &&
               word != "super") {
      // The first word that isn't a modifier ends the scan and the rest is the key, so "cmd++"
      // gives key "+" and "win+k" stays whole.
      break;
    }
    text.remove_prefix(plus + 1);
  }
  out.key = std::string(text);
  // The key keeps its case, so "cmd+S" and "cmd+shift+S" give the same result.
  if (out.key.size() == 1 && out.key[0] >= 'A' && out.key[0] <= 'Z') out.shift = true;
  return out;
}

std::string accelerator_text(const accelerator& a) {
  if (a.key.empty()) return {};
  std::string out = "Ctrl+";
  if (a.alt) out += "Alt+";
  if (a.shift) out += "Shift+";
  std::string key = a.key;
  // Only the first letter is raised: "k" shows as "K" and "f5" as "F5".
  if (key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 'a' + 'A');
  return out + key;
}

std::string entry_text(std::string_view label, const accelerator& a) {
  std::string out(label);
  if (!a.key.empty()) out += "\t" + accelerator_text(a);
  return out;
}

const edit_role* find_edit_role(std::string_view role) {
  for (const auto& r : edit_roles)
    if (r.role == role) return &r;
  return nullptr;
}

std::vector<std::string_view> role_entries(std::string_view role) {
  if (role == "standard") return {"undo", "redo", "", "cut", "copy", "paste", "selectAll"};
  // The returned view points into the static table, not at the caller's text.
  if (const edit_role* r = find_edit_role(role)) return {r->role};
  return {};
}

}  // namespace vorlix::menus_input::menus
