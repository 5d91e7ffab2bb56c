// The argument text of the service commands: TAB-separated fields, the first (the
// operation word) taken as it is, every later one wire-unescaped.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::text {

class op_fields {
 public:
  explicit op_fields(std::string_view rest);
  // The field at i; a missing field is empty.
  const std::string& operator[](std::size_t i) const;
  std::size_t size() const { return fields_.size(); }

 private:
  std::vector<std::string> fields_;
};

}  // namespace vorlix::text
