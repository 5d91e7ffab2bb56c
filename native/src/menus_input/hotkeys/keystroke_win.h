// Synthetic keystrokes and the layout's key for a character. UI thread.
#pragma once
#include <string_view>

#include "menus_input/hotkeys/key_combo.h"

namespace vorlix::menus_input::hotkeys {

// The low byte of VkKeyScanW, -1 when the layout has no key for the character.
int layout_key(char16_t c);

// One SendInput call with the keystroke's events; true when every event went in.
bool send_keystroke(unsigned modifiers, int vk);

// Parses and sends; false (and nothing sent) when the combination is not usable.
bool send_key_combo(std::string_view text);

}  // namespace vorlix::menus_input::hotkeys
