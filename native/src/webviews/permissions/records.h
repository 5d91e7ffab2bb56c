#pragma once
#include <string>

namespace vorlix::wire::cmd {

// PERMCHK and PERMREQ.
struct perm {
  std::string id, name;
  bool operator==(const perm&) const = default;
};

}  // namespace vorlix::wire::cmd
