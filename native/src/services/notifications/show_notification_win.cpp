#include "services/notifications/notifications_win.h"

#include "platform/debug_log.h"

namespace vorlix::services::notifications {

std::string& last_notification_id() {
  static std::string id;
  return id;
}

void show_notification(const notification& n) {
  // Nothing is reported either way; a failed toast quietly becomes a balloon.
  if (show_toast(n)) return;
  platform::debug_line("launcher: notification %s: no toast, a balloon instead\n", n.id.c_str());
  show_balloon(n);
}

}  // namespace vorlix::services::notifications
