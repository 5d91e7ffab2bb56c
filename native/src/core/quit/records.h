#pragma once

namespace vorlix::core::quit {

struct quit {
  bool operator==(const quit&) const = default;
};

}  // namespace vorlix::core::quit
