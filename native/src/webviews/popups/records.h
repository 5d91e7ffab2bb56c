#pragma once
#include <string>

namespace vorlix::webviews::popups {

struct popupr {
  std::string id, decision;
  bool operator==(const popupr&) const = default;
};

}  // namespace vorlix::webviews::popups
