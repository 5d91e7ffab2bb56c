/*
 * Holds one parsed GET command: parse_get fills it, handle_get reads it.
 */
#pragma once
#include <string>

namespace vorlix::wire::cmd {

struct get {
  std::string id, query;
  bool operator==(const get&) const = default;
};

}  // namespace vorlix::wire::cmd
