/*
 * Carries one COOKIES command from its parser to its handler.
 */
#pragma once
#include <string>

namespace vorlix::wire::cmd {

struct cookies {
  std::string id, rest;
  bool operator==(const cookies&) const = default;
};

}  // namespace vorlix::wire::cmd
