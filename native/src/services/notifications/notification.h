// One NOTIFY request as the UI thread shows it.
#pragma once
#include <string>

namespace vorlix::services::notifications {

struct notification {
  std::string id, title, body, subtitle;
  bool sound = false;
  std::string actions;  // JSON text of the action list, unescaped
};

}  // namespace vorlix::services::notifications
