/*
 * Holds a POPUPR row: the question's id and the answering word.
 */
#pragma once
#include <string>

namespace vorlix::wire::cmd {

struct popupr {
  std::string id, decision;
  bool operator==(const popupr&) const = default;
};

}  // namespace vorlix::wire::cmd
