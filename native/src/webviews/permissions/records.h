#pragma once
#include <string>

namespace vorlix::webviews::permissions {

// PERMCHK and PERMREQ.
struct perm {
  std::string id, name;
  bool operator==(const perm&) const = default;
};

}  // namespace vorlix::webviews::permissions
