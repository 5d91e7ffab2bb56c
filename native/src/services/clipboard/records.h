#pragma once
#include <string>
#include <vector>

namespace vorlix::services::clipboard {

struct clipwrite {
  std::string text, html, image, fallback_text;  // unescaped
  std::vector<std::string> paths;                // every non-empty field from the fifth on
  bool operator==(const clipwrite&) const = default;
};
struct clipwatch {
  int interval = 0;
  bool operator==(const clipwatch&) const = default;
};

}  // namespace vorlix::services::clipboard
