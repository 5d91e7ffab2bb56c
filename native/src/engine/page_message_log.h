// The most recent page messages of the main window with the URL of the document that
// posted each, so a page call can be traced back to its document. UI thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix::engine {

class page_message_log {
 public:
  static constexpr std::size_t capacity = 64;

  // Messages recorded from now on come from this document (the page bridge numbers them).
  void document_started(std::uint64_t document) { document_ = document; }

  void record(std::string message, std::string source_url);

  struct logged_call {
    std::string source;
    std::uint64_t document = 0;
    bool operator==(const logged_call&) const = default;
  };
  // The oldest message whose top-level "id" is `id` and top-level "method" is `method`
  // (the shape the page object posts; an "id" nested in page data does not count), or
  // nothing. A found entry is removed together with every older one.
  std::optional<logged_call> take_call(std::string_view id, std::string_view method);

  std::size_t size() const { return entries_.size(); }

 private:
  struct entry {
    std::string message;
    std::string source;
    std::uint64_t document = 0;
  };
  std::deque<entry> entries_;
  std::uint64_t document_ = 0;
};

// The main window's log, fed by the engine's message handler.
page_message_log& main_page_log();

}  // namespace vorlix::engine
