// Showing a notification: a toast when the Windows Runtime can, else a balloon on the
// tray icon. Clicks come back as NOTIFYCLICK and NOTIFYACTION. UI thread.
#pragma once
#include <windows.h>

#include <string>

#include "services/notifications/notification.h"

namespace vorlix::services::notifications {

void show_notification(const notification& n);

// The toast path; false at any failing step (the caller then shows the balloon).
bool show_toast(const notification& n);

// The balloon path, on the one tray icon (added with the default icon when missing).
void show_balloon(const notification& n);

// The tray callback (WM_APP + 2) hook: a balloon click sends NOTIFYCLICK with the id of
// the newest notification.
bool on_tray_callback(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

// The id of the newest notification shown either way.
std::string& last_notification_id();

// The application's AppUserModelID (derived from the title on first need) and the
// Start-menu shortcut that carries it.
const std::wstring& app_id();
void ensure_start_menu_shortcut(const std::wstring& app_user_model_id);
// Start-up step: the shortcut, when VORLIX_APP_EXE is set.
void ensure_shortcut_at_startup();

}  // namespace vorlix::services::notifications
