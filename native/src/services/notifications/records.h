#pragma once
#include <string>

namespace vorlix::services::notifications {

struct notify {
  std::string f1, f2, f3, f4;
  bool flag = false;  // field 5 is "1"
  std::string f6;     // unescaped
  bool operator==(const notify&) const = default;
};

}  // namespace vorlix::services::notifications
