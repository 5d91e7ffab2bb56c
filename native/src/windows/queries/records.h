/*
 * Carries one GET request from its parsed line to its handler.
 */
#pragma once
#include <string>

namespace vorlix::windows::queries {

struct get {
  std::string id, query;
  bool operator==(const get&) const = default;
};

}  // namespace vorlix::windows::queries
