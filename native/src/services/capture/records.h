#pragma once
#include <string>

namespace vorlix::services::capture {

struct pdf {
  std::string window, id, path;
  bool operator==(const pdf&) const = default;
};
struct capture {
  std::string id, screen;
  bool operator==(const capture&) const = default;
};
struct thumb {
  std::string id, path_and_size;  // <path><TAB><size>
  bool operator==(const thumb&) const = default;
};
struct find {
  std::string id, text;
  bool forward = true, match_case = false;
  bool operator==(const find&) const = default;
};
struct stopfind {
  std::string id, window;
  bool operator==(const stopfind&) const = default;
};

}  // namespace vorlix::services::capture
