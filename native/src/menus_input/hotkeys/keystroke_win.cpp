/*
 * Resolves a written combination with the current keyboard layout and sends it as synthetic input.
 */
#include "menus_input/hotkeys/keystroke_win.h"

#include <windows.h>

#include <vector>

namespace vorlix::menus_input::hotkeys {

int layout_key(char16_t c) {
  SHORT r = VkKeyScanW(static_cast<wchar_t>(c));
  // The high byte holds the shift state the character needs; it is dropped, so only the modifiers
  // written in the combination apply.
  return r == -1 ? -1 : (r & 0xFF);
}

bool send_keystroke(unsigned modifiers, int vk) {
  std::vector<INPUT> inputs;
  for (const key_event& e : keystroke_events(modifiers, vk)) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = static_cast<WORD>(e.vk);
    in.ki.dwFlags = e.up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  }
  // Sending all events in one call keeps other input from slipping between the key-down and key-up
  // events.
  UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return sent == inputs.size();
}

bool send_key_combo(std::string_view text) {
  key_combo combo = parse_key_combo(text);
  int vk = usable_key(combo, layout_key);
  return vk != 0 && send_keystroke(combo.modifiers, vk);
}

}  // namespace vorlix::menus_input::hotkeys
