#pragma once
#include <string>
#include <vector>

namespace vorlix::services::clipboard {

struct clipwrite {
  std::string f1, f2, f3, f4;
  std::vector<std::string> list;  // every non-empty field from 5 on
  bool operator==(const clipwrite&) const = default;
};
struct clipwatch {
  int interval = 0;
  bool operator==(const clipwatch&) const = default;
};

}  // namespace vorlix::services::clipboard
