// Every private window message and window timer of the launcher, defined once. Anything
// on the desktop can post a message to our windows, so none of these carries data that
// is trusted: a message is a hint to look at our own state.
#pragma once

namespace vorlix::platform {

// Window messages (WM_APP = 0x8000).
// Engine message window: wake up and drain the UI closure queue. WPARAM/LPARAM unused.
inline constexpr unsigned engine_wake_message = 0x8000;
// Tray icon callback on the host window (Shell_NotifyIconW uCallbackMessage).
// WPARAM: icon id (1); LPARAM: the mouse or notification message (LOWORD).
inline constexpr unsigned tray_callback_message = 0x8000 + 2;
// Host window (headless): wake up and drain the UI closure queue. WPARAM/LPARAM unused.
inline constexpr unsigned host_wake_message = 0x8000 + 3;
// A relabelled message box: lay the buttons out again, once the box has laid out its own
// (posted to the box, which is subclassed while it lives). WPARAM/LPARAM unused.
inline constexpr unsigned message_box_relayout_message = 0x8000 + 40;

// Window timers on the host window (SetTimer with these ids, no callback).
inline constexpr unsigned long long clipboard_watch_timer = 28929;  // clipboard watch
inline constexpr unsigned long long screens_debounce_timer = 28930; // 500 ms after a screen change
inline constexpr unsigned long long deferred_show_timer = 28931;    // 3000 ms deferred-show fallback
// On the engine's message window: a web view creation attempt has waited too long.
inline constexpr unsigned long long startup_attempt_timer = 28932;

}  // namespace vorlix::platform
