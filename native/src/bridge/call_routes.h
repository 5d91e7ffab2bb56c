// Which document made each page call that may still be answered. A reply settles only a
// call of the document that made it: a window's next document, or a window opened again
// under the same id, never gets an earlier document's answers. UI thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix::bridge {

class call_routes {
 public:
  // Calls remembered at most; the oldest are forgotten first (their replies are dropped).
  static constexpr std::size_t capacity = 16384;

  // A new document in the window ("main" for the main window): calls of earlier
  // documents can no longer be answered. Returns the document's number (never 0; the
  // main window's first document before any is reported counts as 0).
  std::uint64_t document_started(std::string_view window);
  std::uint64_t main_document() const { return main_document_; }
  // A secondary window or popup is gone: its calls can no longer be answered.
  void window_closed(std::string_view window);

  // A secondary window's or popup's call with the page's own sequence number: its wire
  // id, the window id, ":" and the launcher's count of calls under that window id. The
  // count goes on across documents and windows reopened under the id, so no two calls of
  // the process share an id, and the first call made under an id is still number 1.
  std::string issue(std::string_view window, std::string_view page_seq);
  struct page_target {
    std::string window;
    std::string page_seq;
    bool operator==(const page_target&) const = default;
  };
  // The window and page sequence number a wire id stands for, once; nothing when the id
  // was never issued, was answered already or its document is gone.
  std::optional<page_target> take(std::string_view wire_id);

  // A main-window call keeps the page object's own id (random, so unique); false when the
  // id is already in use, so a second call with it never reaches the backend.
  bool issue_main(std::string_view id, std::uint64_t document);
  // Whether a reply with this id may go into the main window: not for a call of an
  // earlier document, nor for one answered already. An id never issued goes on to the
  // page, whose page object ignores ids it did not make.
  bool take_main(std::string_view id);

 private:
  struct secondary_call {
    std::string window;
    std::string page_seq;
  };
  struct main_call {
    std::uint64_t document = 0;
    std::uint64_t serial = 0;
    bool answered = false;
  };
  std::map<std::string, std::uint64_t, std::less<>> counts_;  // window id -> calls issued
  std::map<std::string, secondary_call, std::less<>> secondary_;
  std::deque<std::string> secondary_order_;
  std::map<std::string, main_call, std::less<>> main_;
  std::deque<std::pair<std::string, std::uint64_t>> main_order_;
  std::uint64_t documents_ = 0;
  std::uint64_t main_document_ = 0;
  std::uint64_t serial_ = 0;
};

// The process's table.
call_routes& page_call_routes();

}  // namespace vorlix::bridge
