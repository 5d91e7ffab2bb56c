// The backend's say on a new-window request: "POPUPQ" questions with ids "p1", "p2", ...,
// answered by "POPUPR" or by their default after 400 ms, and the "POPUP" line that
// reports what was done. Pure: answers and timer expiries go in, steps come out; the
// Win32 side carries the steps out (wire lines, thread timers, windows, the system's
// URL handler).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::webviews::popups {

using timer_token = std::uint64_t;

struct step {
  enum kind_t {
    send,           // text: a wire line
    start_timer,    // timer, ms (one shot)
    kill_timer,     // timer
    show_window,    // window: show and bring to the front, when it still exists
    close_window,   // window: close, when it still exists
    open_external,  // text: an http(s) URL for the system's handler
  } kind = send;
  std::string window;
  std::string text;
  timer_token timer = 0;
  unsigned ms = 0;
  bool operator==(const step&) const = default;
};
using steps = std::vector<step>;

inline constexpr unsigned question_timeout_ms = 400;
// The target of a question when no window was made.
inline constexpr std::string_view no_window = "-";

// "POPUPQ " + id + " " + target TAB opener TAB url TAB default.
std::string popupq_line(std::string_view id, std::string_view target, std::string_view opener, std::string_view url,
                        std::string_view default_answer);
// "POPUP " + {"window":<id or null>,"url":...,"action":"..."}.
std::string popup_line(std::optional<std::string_view> window, std::string_view url, std::string_view action);

class questions {
 public:
  // target: a popup window id, or "-".
  steps ask(const std::string& target, const std::string& opener, const std::string& url,
            const std::string& default_answer);
  // POPUPR. Unknown or settled ids do nothing.
  steps answer(const std::string& question_id, std::string_view answer);
  // A timer this table started has expired: its question takes its default.
  steps timer_fired(timer_token timer);

  std::size_t open_questions() const { return questions_.size(); }
  std::size_t live_timers() const { return timers_.size(); }

 private:
  struct question {
    std::string target, url, default_answer;
    timer_token timer = 0;
  };
  steps resolve(const std::string& question_id, std::string_view answer);

  std::map<std::string, question> questions_;
  std::map<timer_token, std::string> timers_;  // timer -> question id
  std::uint64_t counter_ = 0;
  timer_token next_timer_ = 1;
};

}  // namespace vorlix::webviews::popups
