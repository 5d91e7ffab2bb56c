#pragma once
#include <string>

namespace vorlix::services::speech {

struct sound {
  std::string id, name;  // name still escaped
  bool operator==(const sound&) const = default;
};
struct voices {
  std::string id;
  bool operator==(const voices&) const = default;
};
struct saystop {
  bool operator==(const saystop&) const = default;
};
struct say {
  std::string id, text;
  bool operator==(const say&) const = default;
};

}  // namespace vorlix::services::speech
