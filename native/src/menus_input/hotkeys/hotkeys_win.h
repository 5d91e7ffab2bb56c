// HKREG, HKUNREG, KEYSTROKE and WM_HOTKEY. UI thread.
#pragma once
#include <windows.h>

#include <string>

namespace vorlix::menus_input::hotkeys {

void register_hotkey(const std::string& request_id, const std::string& name, const std::string& combo);
void unregister_hotkey(const std::string& name);
void send_keystroke(const std::string& request_id, const std::string& combo);

// Host window WM_HOTKEY: "HOTKEY " + name for a number in the table.
bool on_hotkey(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

}  // namespace vorlix::menus_input::hotkeys
