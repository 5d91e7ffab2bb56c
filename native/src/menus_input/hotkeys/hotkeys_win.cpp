#include "menus_input/hotkeys/hotkeys_win.h"

#include <cstdio>

#include "menus_input/hotkeys/hotkey_table.h"
#include "menus_input/hotkeys/key_combo.h"
#include "menus_input/hotkeys/keystroke_win.h"
#include "windows/host_subclass_win.h"
#include "wire/link.h"

namespace vorlix::menus_input::hotkeys {

void unregister_hotkey(const std::string& name) {
  HWND host = windows::host_window();
  for (int number : hotkey_names().take(name)) UnregisterHotKey(host, number);
}

void register_hotkey(const std::string& request_id, const std::string& name, const std::string& combo) {
  // The old binding goes first, even if the new combination then fails, so a name holds at most
  // one hotkey.
  unregister_hotkey(name);
  std::string_view error;
  // An empty combination only removes the binding and is answered as ok.
  if (!combo.empty()) {
    key_combo k = parse_key_combo(combo);
    int vk = usable_key(k, layout_key);
    if (!vk) {
      error = error_unusable;
    } else {
      // A refused attempt still uses up its number.
      int number = hotkey_names().next_number();
      // MOD_NOREPEAT stops a held key from posting repeated WM_HOTKEY messages.
      if (RegisterHotKey(windows::host_window(), number, hotkey_flags(k.modifiers) | MOD_NOREPEAT,
                         static_cast<UINT>(vk)))
        hotkey_names().add(number, name);
      else
        error = error_refused;
    }
    if (!error.empty()) {
      std::fprintf(stderr, "vorlix: hotkey \"%s\" not registered: %.*s\n", combo.c_str(),
                   static_cast<int>(error.size()), error.data());
      std::fflush(stderr);
    }
  }
  if (!request_id.empty()) wire::send_got(request_id, register_reply(error));
}

void send_keystroke(const std::string& request_id, const std::string& combo) {
  wire::send_got(request_id, keystroke_reply(send_key_combo(combo)));
}

bool on_hotkey(HWND, UINT, WPARAM wp, LPARAM, LRESULT& result) {
  // A message still queued after its hotkey was removed finds no name and sends nothing.
  if (const std::string* name = hotkey_names().name_of(static_cast<int>(wp))) wire::send_line("HOTKEY " + *name);
  result = 0;
  return true;
}

}  // namespace vorlix::menus_input::hotkeys
