#include "engine/page_message_log.h"

#include "webview/detail/json/json_lookup.h"

namespace vorlix::engine {

void page_message_log::record(std::string message, std::string source_url) {
  if (entries_.size() == capacity) entries_.pop_front();
  entries_.push_back({std::move(message), std::move(source_url), document_});
}

std::optional<page_message_log::logged_call> page_message_log::take_call(std::string_view id,
                                                                        std::string_view method) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string& m = entries_[i].message;
    if (m.find(id) == std::string::npos) continue;  // cheap test before the scan
    if (webview::detail::json_unquote(m, "id") != id || webview::detail::json_unquote(m, "method") != method)
      continue;
    logged_call found{std::move(entries_[i].source), entries_[i].document};
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return found;
  }
  return std::nullopt;
}

page_message_log& main_page_log() {
  static page_message_log log;
  return log;
}

}  // namespace vorlix::engine
