// What happens to a download the page starts: decided once, from the start-up setting.
#pragma once
#include <cstdint>
#include <string_view>

namespace vorlix::services::downloads {

enum class policy { deny, ask, automatic };

// "deny" and "ask" by their words; anything else (including empty) places automatically.
policy policy_of(std::string_view word);

// Every download-starting event takes the next id, in any window and whatever the
// policy; the first is 1.
class download_ids {
 public:
  std::uint64_t next() { return ++last_; }

 private:
  std::uint64_t last_ = 0;
};

}  // namespace vorlix::services::downloads
