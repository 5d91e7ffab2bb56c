#pragma once
#include <string>

namespace vorlix::bridge::replies {

// RET id status payload: the backend's answer to a page call or routed request.
struct ret {
  std::string id;
  int status = 0;
  std::string payload;
  bool operator==(const ret&) const = default;
};

}  // namespace vorlix::bridge::replies
