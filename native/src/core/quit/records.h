/*
 * Defines QUIT as an empty record: its type alone carries the request.
 */
#pragma once

namespace vorlix::wire::cmd {

struct quit {
  bool operator==(const quit&) const = default;
};

}  // namespace vorlix::wire::cmd
