/*
 * Parses written key combinations and maps them to Windows codes. parse_key_combo separates
 * modifiers from the one key word, usable_key resolves that word to a virtual key, and
 * hotkey_flags or keystroke_events turns the modifier bits into what registration or synthetic
 * input needs. The layout lookup is passed in as a function, so nothing here calls the system.
 */
#include "menus_input/hotkeys/key_combo.h"

#include <array>
#include <utility>

#include "text/text.h"

namespace vorlix::menus_input::hotkeys {

namespace {

using std::string_view;

// Applied once per word, so a target must not itself be an alias. Punctuation gets a name here and
// so takes its code from key_names, not from the layout.
constexpr auto aliases = std::to_array<std::pair<string_view, string_view>>({
    {"enter", "return"}, {"esc", "escape"}, {"delete", "backspace"}, {"del", "backspace"},
    {"apostrophe", "quote"}, {"'", "quote"}, {"equals", "equal"}, {"=", "equal"},
    {"backtick", "grave"}, {"`", "grave"}, {"pgup", "pageup"}, {"pgdn", "pagedown"},
    {",", "comma"}, {"-", "minus"}, {".", "period"}, {"/", "slash"}, {";", "semicolon"},
    {"[", "bracketleft"}, {"\\", "backslash"}, {"]", "bracketright"},
});

// Plain "delete" is aliased to backspace, code 8; the Delete key, 46, is reached only as
// "forwarddelete".
constexpr auto key_names = std::to_array<std::pair<string_view, int>>({
    {"enter", 13}, {"return", 13}, {"tab", 9}, {"space", 32}, {"esc", 27}, {"escape", 27},
    {"backspace", 8}, {"forwarddelete", 46}, {"comma", 188}, {"up", 38}, {"down", 40},
    {"left", 37}, {"right", 39}, {"home", 36}, {"end", 35}, {"pageup", 33}, {"pagedown", 34},
    {"period", 190}, {"minus", 189}, {"equal", 187}, {"slash", 191}, {"semicolon", 186},
    {"quote", 222}, {"backslash", 220}, {"grave", 192}, {"bracketleft", 219},
    {"bracketright", 221},
});

std::string lower_ascii(string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Expects a lower-cased word. The command and meta names count as Ctrl, and 0 means the word is a
// key.
unsigned modifier_of(string_view part) {
  if (part == "cmd" || part == "command" || part == "meta" || part == "ctrl" || part == "control") return ctrl;
  if (part == "alt" || part == "opt" || part == "option") return alt;
  if (part == "shift") return shift;
  if (part == "win" || part == "super") return win;
  return 0;
}

std::string aliased(std::string word) {
  for (const auto& [from, to] : aliases)
    if (word == from) return std::string(to);
  return word;
}

// F1..F24: "f" and at most two digits.
int function_key(string_view word) {
  if (word.size() < 2 || word.size() > 3 || word[0] != 'f') return 0;
  int n = 0;
  for (char c : word.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  // F1 is 112 and the codes run on, so f12 gives 112 + 12 - 1 = 123. f0 and f25 give 0.
  return n >= 1 && n <= 24 ? 112 + n - 1 : 0;
}

}  // namespace

key_combo parse_key_combo(string_view text) {
  key_combo out;
  int keys = 0;
  bool empty_part = false;
  std::size_t start = 0;
  while (true) {
    std::size_t plus = text.find('+', start);
    string_view part = text.substr(start, plus == string_view::npos ? string_view::npos : plus - start);
    // Empty text, a trailing "+" and a doubled "+" all produce an empty part, which makes the
    // result invalid. The plus key therefore can't be written as "+".
    if (part.empty()) {
      empty_part = true;
    } else {
      std::string lower = lower_ascii(part);
      if (unsigned m = modifier_of(lower)) {
        // Repeated modifiers merge into the same bit: "cmd+ctrl+k" has only ctrl set.
        out.modifiers |= m;
      } else {
        // A second key word overwrites the first, but the count of 2 leaves the result invalid.
        out.key = aliased(std::move(lower));
        ++keys;
      }
    }
    if (plus == string_view::npos) break;
    start = plus + 1;
  }
  // "cmd+shift+k" ends with modifiers 1 | 4 = 5, key "k" and one key counted, so it is valid.
  out.valid = keys == 1 && !empty_part;
  return out;
}

int virtual_key_of(string_view word, char_key_fn char_key) {
  if (word.size() == 1) {
    char c = word[0];
    // Letter key codes equal the upper-case ASCII letters, and digit codes equal the digit
    // characters.
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= '0' && c <= '9') return c;
  }
  // One character of any other kind (one UTF-16 unit): whatever key the layout gives it.
  std::wstring wide = text::utf8_to_utf16(word);
  // A lone byte of 0x80 or more isn't complete UTF-8, so its conversion is not looked up. A
  // character needing two UTF-16 units also skips this branch and ends as 0.
  if (wide.size() == 1 && !(word.size() == 1 && static_cast<unsigned char>(word[0]) >= 0x80)) {
    // Without a lookup function the character counts as having no key.
    int r = char_key ? char_key(static_cast<char16_t>(wide[0])) : -1;
    return r == -1 ? 0 : (r & 0xFF);
  }
  if (int f = function_key(word)) return f;
  for (const auto& [name, code] : key_names)
    if (word == name) return code;
  return 0;
}

int usable_key(const key_combo& combo, char_key_fn char_key) {
  return combo.valid ? virtual_key_of(combo.key, char_key) : 0;
}

// The two bit sets differ: ctrl is 1 here but 2 for Windows, and alt is 2 here but 1 there. ctrl |
// shift, 5, becomes 6.
unsigned hotkey_flags(unsigned modifiers) {
  unsigned f = 0;
  if (modifiers & ctrl) f |= 2;
  if (modifiers & alt) f |= 1;
  if (modifiers & shift) f |= 4;
  if (modifiers & win) f |= 8;
  return f;
}

std::vector<key_event> keystroke_events(unsigned modifiers, int vk) {
  static constexpr std::pair<unsigned, int> order[] = {{ctrl, 17}, {alt, 18}, {shift, 16}, {win, 91}};
  std::vector<key_event> out;
  for (const auto& [bit, key] : order)
    if (modifiers & bit) out.push_back({key, false});
  out.push_back({vk, false});
  out.push_back({vk, true});
  // Releasing in reverse keeps the modifiers nested around the key. ctrl | shift with K (75) gives
  // 17, 16, 75 down, then 75, 16, 17 up.
  for (auto it = std::rbegin(order); it != std::rend(order); ++it)
    if (modifiers & it->first) out.push_back({it->second, true});
  return out;
}

}  // namespace vorlix::menus_input::hotkeys
