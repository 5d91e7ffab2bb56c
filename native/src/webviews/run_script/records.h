#pragma once
#include <string>

namespace vorlix::webviews::run_script {

// EVAL, EVAL@, PRINT, PRINT@: the script already unescaped where the row says so.
struct eval {
  std::string window, script;
  bool operator==(const eval&) const = default;
};

}  // namespace vorlix::webviews::run_script
