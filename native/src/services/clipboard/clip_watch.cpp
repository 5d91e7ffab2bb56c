/*
 * Reports each new sequence number once: the baseline moves first, so a repeated tick stays
 * silent. Own write 42 gives "CLIPCHANGE 42 1".
 */
#include "services/clipboard/clip_watch.h"

namespace vorlix::services::clipboard {

std::optional<std::string> clip_watch::tick(std::uint32_t sequence) {
  if (!watching_ || sequence == baseline_) return std::nullopt;
  baseline_ = sequence;
  return "CLIPCHANGE " + std::to_string(sequence) + (own_write_ == sequence ? " 1" : " 0");
}

}  // namespace vorlix::services::clipboard
