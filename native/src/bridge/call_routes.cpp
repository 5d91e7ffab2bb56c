/*
 * Remembers which document made each page call, in two ways. Secondary windows get ids made here,
 * and their entries are erased when the call is taken or its document goes. Main-window entries
 * stay after the answer and are judged by document number, so a new main document only has to
 * change main_document_. Both tables drop their oldest entries at capacity.
 */
#include "bridge/call_routes.h"

namespace vorlix::bridge {

std::uint64_t call_routes::document_started(std::string_view window) {
  const std::uint64_t document = ++documents_;
  if (window == "main") {
    main_document_ = document;
  } else {
    window_closed(window);
  }
  return document;
}

void call_routes::window_closed(std::string_view window) {
  for (auto it = secondary_.begin(); it != secondary_.end();)
    it = it->second.window == window ? secondary_.erase(it) : std::next(it);
}

std::string call_routes::issue(std::string_view window, std::string_view page_seq) {
  auto count = counts_.find(window);
  if (count == counts_.end()) count = counts_.emplace(std::string(window), 0).first;
  // The third call under "popup" gets the id "popup:3".
  std::string id = std::string(window) + ":" + std::to_string(++count->second);
  // Ids already taken still stand in the order queue, so capacity counts calls issued, not calls
  // waiting; erasing a taken id does nothing.
  if (secondary_order_.size() == capacity) {
    secondary_.erase(secondary_order_.front());
    secondary_order_.pop_front();
  }
  secondary_.emplace(id, secondary_call{std::string(window), std::string(page_seq)});
  secondary_order_.push_back(id);
  return id;
}

std::optional<call_routes::page_target> call_routes::take(std::string_view wire_id) {
  auto found = secondary_.find(wire_id);
  if (found == secondary_.end()) return std::nullopt;
  // The strings are moved out first, because the erase destroys the entry that holds them.
  page_target target{std::move(found->second.window), std::move(found->second.page_seq)};
  secondary_.erase(found);
  return target;
}

bool call_routes::issue_main(std::string_view id, std::uint64_t document) {
  if (main_.find(id) != main_.end()) return false;
  if (main_order_.size() == capacity) {
    auto found = main_.find(main_order_.front().first);
    if (found != main_.end() && found->second.serial == main_order_.front().second) main_.erase(found);
    main_order_.pop_front();
  }
  main_.emplace(std::string(id), main_call{document, ++serial_, false});
  main_order_.emplace_back(std::string(id), serial_);
  return true;
}

bool call_routes::take_main(std::string_view id) {
  auto found = main_.find(id);
  if (found == main_.end()) return true;
  // Kept after the answer, so a second reply cannot reach a later document either.
  const bool deliver = !found->second.answered && found->second.document == main_document_;
  found->second.answered = true;
  return deliver;
}

call_routes& page_call_routes() {
  static call_routes routes;
  return routes;
}

}  // namespace vorlix::bridge
