#include "bridge/policy/policy_book.h"

namespace vorlix::bridge::policy {

namespace {
bool blank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }
}  // namespace

void policy_book::set_process(std::string_view text, std::vector<std::string>* problems) {
  if (blank(text)) {
    process_.reset();
    return;
  }
  process_ = origin_rules::parse(text, problems);
}

void policy_book::set_window(std::string_view window, std::string_view text, std::vector<std::string>* problems) {
  if (blank(text)) {
    window_closed(window);
    return;
  }
  windows_.insert_or_assign(std::string(window), origin_rules::parse(text, problems));
}

void policy_book::window_closed(std::string_view window) {
  if (auto found = windows_.find(window); found != windows_.end()) windows_.erase(found);
}

void policy_book::window_opened_by(std::string_view window, std::string_view opener) {
  if (const origin_rules* own = window_rules(opener)) {
    origin_rules copy = *own;
    windows_.insert_or_assign(std::string(window), std::move(copy));
  } else {
    window_closed(window);
  }
}

const origin_rules* policy_book::window_rules(std::string_view window) const {
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : &found->second;
}

bool policy_book::declared(std::string_view window) const { return process_ || window_rules(window); }

bool policy_book::allows(std::string_view window, std::string_view url, capability what) const {
  if (process_ && !process_->allows(url, what)) return false;
  const origin_rules* own = window_rules(window);
  return !own || own->allows(url, what);
}

bool policy_book::allows_call(std::string_view window, std::string_view url, std::string_view method) const {
  if (process_ && !process_->allows_call(url, method)) return false;
  const origin_rules* own = window_rules(window);
  return !own || own->allows_call(url, method);
}

policy_book& page_policy() {
  static policy_book book;
  return book;
}

}  // namespace vorlix::bridge::policy
