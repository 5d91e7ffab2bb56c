// The most recent page messages of the main window with the URL of the document that
// posted each, so a page call can be traced back to its document. UI thread only.
#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix::engine {

class page_message_log {
 public:
  static constexpr std::size_t capacity = 64;

  void record(std::string message, std::string source_url);

  // The source of the oldest message carrying "\"id\":\"<id>\"", or nothing. A found
  // entry is removed together with every older one.
  std::optional<std::string> take_source_of(std::string_view id);

  std::size_t size() const { return entries_.size(); }

 private:
  struct entry {
    std::string message;
    std::string source;
  };
  std::deque<entry> entries_;
};

// The main window's log, fed by the engine's message handler.
page_message_log& main_page_log();

}  // namespace vorlix::engine
