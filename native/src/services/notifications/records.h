#pragma once
#include <string>

namespace vorlix::services::notifications {

struct notify {
  std::string id, title, body, subtitle;
  bool sound = false;   // the sound field is "1"
  std::string actions;  // JSON text of the action list, unescaped
  bool operator==(const notify&) const = default;
};

}  // namespace vorlix::services::notifications
