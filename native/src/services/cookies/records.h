#pragma once
#include <string>

namespace vorlix::services::cookies {

struct cookies {
  std::string id, op_and_fields;  // <op><TAB>..., fields escaped
  bool operator==(const cookies&) const = default;
};

}  // namespace vorlix::services::cookies
