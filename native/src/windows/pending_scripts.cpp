/*
 * Bounds a script queue by erasing from the front before appending.
 */
#include "windows/pending_scripts.h"

namespace vorlix::windows {

bool queue_script(std::vector<std::string>& queue, std::string script, std::size_t limit) {
  bool dropped = false;
  // With no room at all, the new script is the one dropped.
  if (limit == 0) return true;
  while (queue.size() >= limit) {
    queue.erase(queue.begin());
    dropped = true;
  }
  queue.push_back(std::move(script));
  return dropped;
}

}  // namespace vorlix::windows
