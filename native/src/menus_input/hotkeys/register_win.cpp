#include "windows/feature.h"

#include "menus_input/hotkeys/hotkeys_win.h"
#include "menus_input/hotkeys/records.h"

namespace vorlix::menus_input::hotkeys {

namespace {

using webview::detail::engine_base;

void on_hkreg(hkreg& r, engine_base*) { register_hotkey(r.id, r.name, r.combo); }
void on_hkunreg(hkunreg& r, engine_base*) { unregister_hotkey(r.id); }  // the id is the name
void on_keystroke(keystroke& r, engine_base*) { send_keystroke(r.id, r.keys); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<hkreg, &on_hkreg>("HKREG");
  commands.on_ui<hkunreg, &on_hkunreg>("HKUNREG");
  commands.on_ui<keystroke, &on_keystroke>("KEYSTROKE");
  hooks.on_message(WM_HOTKEY, windows::scope::host, &on_hotkey);
}

}  // namespace vorlix::menus_input::hotkeys
