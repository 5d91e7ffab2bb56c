#pragma once
#include <string>

namespace vorlix::services::system {

struct shell {
  std::string id, op_and_target;  // <op><TAB><target>
  bool operator==(const shell&) const = default;
};
struct power {
  std::string id, mode;  // <mode>, or <mode><TAB>1 for the display too
  bool operator==(const power&) const = default;
};
struct secret {
  std::string id, op_and_fields;  // <op><TAB><service><TAB><account><TAB><value>
  bool operator==(const secret&) const = default;
};
struct login {
  std::string id, op;
  bool operator==(const login&) const = default;
};

}  // namespace vorlix::services::system
