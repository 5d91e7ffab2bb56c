#pragma once
#include <string>

namespace vorlix::services::cookies {

struct cookies {
  std::string id, rest;
  bool operator==(const cookies&) const = default;
};

}  // namespace vorlix::services::cookies
