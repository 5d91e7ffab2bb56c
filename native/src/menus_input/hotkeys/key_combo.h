// Key combinations ("cmd+shift+k"): the one grammar hotkeys, keystrokes and the menu role
// actions share, and its translation to Windows virtual keys. Pure.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::menus_input::hotkeys {

// Modifier bits; also the order in which modifier keys go down.
enum modifier : unsigned { ctrl = 1, alt = 2, shift = 4, win = 8 };

struct key_combo {
  unsigned modifiers = 0;
  std::string key;  // lower case, aliases applied
  bool valid = false;
  bool operator==(const key_combo&) const = default;
};

// Parts split at "+", lower-cased (ASCII); exactly one key word and no empty part.
key_combo parse_key_combo(std::string_view text);

// Virtual key of one character that is neither a letter nor a digit: the low byte of
// VkKeyScanW on Windows, -1 when the layout has no key for it.
using char_key_fn = int (*)(char16_t c);

// Virtual-key code of a key word (after aliasing); 0 when it names no key.
int virtual_key_of(std::string_view word, char_key_fn char_key);

// Parsed, valid and naming a key: the code, else 0.
int usable_key(const key_combo& combo, char_key_fn char_key);

// RegisterHotKey modifier flags (MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8).
unsigned hotkey_flags(unsigned modifiers);

// The input events of one keystroke: modifiers down in the fixed order, the key down and
// up, the modifiers up in reverse order.
struct key_event {
  int vk = 0;
  bool up = false;
  bool operator==(const key_event&) const = default;
};
std::vector<key_event> keystroke_events(unsigned modifiers, int vk);

}  // namespace vorlix::menus_input::hotkeys
