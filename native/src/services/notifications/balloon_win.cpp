/*
 * Shows a notification as a tray balloon and turns a click on it into a NOTIFYCLICK line. The two
 * halves meet in shared state: show_balloon stores the id and notes that a balloon appeared, and
 * the tray callback reads both.
 */
#include <windows.h>
#include <shellapi.h>

#include "platform/debug_log.h"
#include "services/notifications/balloon_text.h"
#include "services/notifications/balloon_tray_win.h"
#include "services/notifications/notifications_win.h"
#include "services/notifications/notify_events.h"
#include "wire/link.h"

namespace vorlix::services::notifications {

namespace {
// Anything can post the tray callback message: a click is only believed after a balloon.
bool balloon_shown = false;
}  // namespace

void show_balloon(const notification& n) {
  // The balloon is a modify of an existing icon, so the icon has to be there first.
  ensure_tray_icon();
  last_notification_id() = n.id;
  balloon_texts t = balloon_texts_of(n.title, n.body, n.subtitle);
  DWORD flags = NIIF_INFO | (n.sound ? 0 : NIIF_NOSOUND);
  const bool shown = show_balloon_on_icon(t.title.c_str(), t.text.c_str(), flags);
  // Once true it stays true; a later refused balloon does not reset it.
  balloon_shown = balloon_shown || shown;
  platform::debug_line("launcher: notification %s %s as a balloon (title %u units, text %u units, flags %lu)\n",
                       n.id.c_str(), shown ? "shown" : "refused", static_cast<unsigned>(t.title.size()),
                       static_cast<unsigned>(t.text.size()), static_cast<unsigned long>(flags));
}

bool on_tray_callback(HWND, UINT, WPARAM, LPARAM lp, LRESULT& result) {
  // The event code is the low word of lParam; for other events result stays untouched.
  if (LOWORD(lp) != NIN_BALLOONUSERCLICK || !balloon_shown) return false;
  wire::send_line(notifyclick_line(last_notification_id()));
  result = 0;
  return true;
}

}  // namespace vorlix::services::notifications
