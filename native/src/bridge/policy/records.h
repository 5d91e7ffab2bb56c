#pragma once
#include <string>

namespace vorlix::bridge::policy {

// POLICY rules / POLICY@window rules: the process's rule list, or a window's narrowing
// one; blank rules take the list away.
struct policy {
  bool whole_process = true;
  std::string window;
  std::string rules;
  bool operator==(const policy&) const = default;
};

}  // namespace vorlix::bridge::policy
