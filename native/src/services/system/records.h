#pragma once
#include <string>

namespace vorlix::services::system {

struct shell {
  std::string id, rest;
  bool operator==(const shell&) const = default;
};
struct power {
  std::string id, rest;
  bool operator==(const power&) const = default;
};
struct secret {
  std::string id, rest;
  bool operator==(const secret&) const = default;
};
struct login {
  std::string id, op;
  bool operator==(const login&) const = default;
};

}  // namespace vorlix::services::system
