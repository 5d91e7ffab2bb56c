/*
 * Keeps open questions and their timers in two maps that refer to each other, and returns steps
 * for the caller to carry out in order. ask records a question and its timer; an answer or an
 * expiry then goes to resolve, which removes the question and ends its steps with the POPUP
 * report. Whichever of the two comes second finds no entry and yields no steps.
 */
#include "webviews/popups/popup_questions.h"

#include "text/text.h"
#include "webviews/popups/popup_policy.h"

namespace vorlix::webviews::popups {

std::string popupq_line(std::string_view id, std::string_view target, std::string_view opener, std::string_view url,
                        std::string_view default_answer) {
  std::string line = "POPUPQ ";
  line.append(id).append(" ").append(target).append("\t").append(opener).append("\t").append(url);
  line.append("\t").append(default_answer);
  return line;
}

std::string popup_line(std::optional<std::string_view> window, std::string_view url, std::string_view action) {
  std::string line = "POPUP {\"window\":";
  line += window ? text::json_quote(*window) : "null";
  line += ",\"url\":" + text::json_quote(url) + ",\"action\":\"";
  line.append(action).append("\"}");
  return line;
}

steps questions::ask(const std::string& target, const std::string& opener, const std::string& url,
                     const std::string& default_answer) {
  std::string id = "p" + std::to_string(++counter_);
  const timer_token timer = next_timer_++;
  questions_[id] = {target, url, default_answer, timer};
  timers_[timer] = id;
  steps out;
  // The timer step comes before the send, so the time-out is already requested when the question
  // goes out.
  out.push_back({step::start_timer, {}, {}, timer, question_timeout_ms});
  out.push_back({step::send, {}, popupq_line(id, target, opener, url, default_answer)});
  return out;
}

steps questions::answer(const std::string& question_id, std::string_view answer) { return resolve(question_id, answer); }

steps questions::timer_fired(timer_token timer) {
  auto found = timers_.find(timer);
  if (found == timers_.end()) return {};
  const std::string id = found->second;
  timers_.erase(found);
  auto q = questions_.find(id);
  if (q == questions_.end()) return {};
  q->second.timer = 0;  // spent: nothing left to kill
  // Copied because resolve takes a view and erases the question holding this string before it
  // reads the answer.
  const std::string default_answer = q->second.default_answer;
  return resolve(id, default_answer);
}

steps questions::resolve(const std::string& question_id, std::string_view answer) {
  auto found = questions_.find(question_id);
  if (found == questions_.end()) return {};
  const question q = found->second;
  questions_.erase(found);
  steps out;
  // Tokens start at 1, so 0 can mark a timer that has already fired and needs no kill step.
  if (q.timer) {
    timers_.erase(q.timer);
    out.push_back({step::kill_timer, {}, {}, q.timer});
  }
  const bool web = is_web_url(q.url);
  if (q.target == no_window) {
    const popup_action action = action_without_window(answer, q.default_answer);
    // With no window, answer "window" and default "external", an https URL is opened; another
    // scheme is still reported as external but gets no open step.
    if (action == popup_action::external && web) out.push_back({step::open_external, {}, q.url});
    out.push_back({step::send, {}, popup_line(std::nullopt, q.url, action_word(action))});
    return out;
  }
  // The popup already exists, hidden, so each branch must either show it or close it.
  const popup_action action = action_for_window(answer);
  if (action == popup_action::window) {
    out.push_back({step::show_window, q.target, {}});
  } else {
    if (action == popup_action::external && web) out.push_back({step::open_external, {}, q.url});
    out.push_back({step::close_window, q.target, {}});
  }
  out.push_back({step::send, {}, popup_line(q.target, q.url, action_word(action))});
  return out;
}

}  // namespace vorlix::webviews::popups
