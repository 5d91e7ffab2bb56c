/*
 * Keeps recent page messages in arrival order and finds one again by the id inside its text.
 */
#include "engine/page_message_log.h"

namespace vorlix::engine {

void page_message_log::record(std::string message, std::string source_url) {
  if (entries_.size() == capacity) entries_.pop_front();
  entries_.push_back({std::move(message), std::move(source_url)});
}

std::optional<std::string> page_message_log::take_source_of(std::string_view id) {
  std::string needle = "\"id\":\"";
  needle.append(id);
  needle.push_back('"');
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].message.find(needle) == std::string::npos) continue;
    std::string source = std::move(entries_[i].source);
    // A hit at index 2 erases entries 0, 1 and 2, so the next search starts behind it.
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return source;
  }
  return std::nullopt;
}

page_message_log& main_page_log() {
  static page_message_log log;
  return log;
}

}  // namespace vorlix::engine
