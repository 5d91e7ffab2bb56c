// Scripts queued for a window whose page cannot take them yet. The queue is bounded: a
// backend that keeps sending to a window whose web view never arrives must not grow it
// without end.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vorlix::windows {

inline constexpr std::size_t max_pending_scripts = 256;

// Appends; when the queue is full the oldest script goes first. True when one was dropped.
bool queue_script(std::vector<std::string>& queue, std::string script, std::size_t limit = max_pending_scripts);

}  // namespace vorlix::windows
