// Navigation policy of every web view: which navigations become questions to the backend,
// how an allowed one is carried out after its first attempt was cancelled, and the events
// that report progress. Pure: events and the time go in, actions come out; the Win32 side
// runs the actions (wire lines, timers, Navigate/Reload, the system's URL handler).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorlix::webviews::navigation {

enum class decision { allow = 0, deny = 1, external = 2 };
enum class nav_kind { new_document, reload, back_or_forward };

// A timer of the policy; the shell maps it to a real one.
using timer_token = std::uint64_t;

struct action {
  enum kind_t {
    send,           // text: a wire line
    start_timer,    // timer, ms (one shot: the shell reports it once, then forgets it)
    kill_timer,     // timer
    navigate,       // window, text: URL
    reload,         // window
    open_external,  // text: URL, for the system's handler
    page_settled,   // window: its page stays as it is (denied, sent elsewhere or failed)
  } kind = send;
  std::string window;
  std::string text;
  timer_token timer = 0;
  unsigned ms = 0;
  bool operator==(const action&) const = default;
};
using actions = std::vector<action>;

inline constexpr unsigned question_timeout_ms = 400;
inline constexpr unsigned deferred_timeout_ms = 2000;
inline constexpr unsigned watchdog_ms = 1000;
inline constexpr std::uint64_t approval_valid_ms = 10000;
inline constexpr int max_retries = 3;

class policy {
 public:
  // Whether a window has a web view to navigate ("main" is the main window's).
  using webview_probe = std::function<bool(const std::string& window)>;
  explicit policy(webview_probe has_webview = {}) : has_webview_(std::move(has_webview)) {}

  struct start_result {
    bool cancel = false;
    actions out;
  };
  // NavigationStarting of a top-level navigation. now: a millisecond tick count.
  // `settled`: the answer of rules the backend declared, given at once instead of a
  // question (allow: the navigation goes ahead; deny: it is cancelled, nothing is sent).
  start_result starting(const std::string& window, const std::string& url, nav_kind kind,
                        std::uint64_t navigation_id, std::uint64_t now,
                        std::optional<decision> settled = std::nullopt);
  // NavigationCompleted.
  actions completed(const std::string& window, std::uint64_t navigation_id, bool success, int web_error_status,
                    const std::string& source, std::uint64_t now);
  actions content_loading(const std::string& window, const std::string& source);
  // Reported once per episode: an unresponsive renderer is raised again every few seconds,
  // so nothing more is sent until the window's next NavigationCompleted.
  actions process_failed(const std::string& window, const std::string& source);

  // A scheme the system would launch: asked like a navigation, with an empty frame field.
  actions ask_external_scheme(const std::string& window, const std::string& url);
  // NAVR. An unknown or already settled question id does nothing.
  actions answer(const std::string& question_id, decision d, std::uint64_t now);
  // A timer this policy started has expired.
  actions timer_fired(timer_token timer, std::uint64_t now);

  // The window is gone: its state, questions and timers go with it.
  actions forget_window(const std::string& window);

  // For tests and the debug query.
  std::size_t live_timers() const { return timers_.size(); }
  std::size_t open_questions() const { return questions_.size(); }
  bool knows_window(const std::string& window) const { return windows_.count(canonical(window)) != 0; }

 private:
  struct approval {
    std::string url;
    std::uint64_t at = 0;
  };
  struct deferred_nav {
    std::string url;
    bool reload = false;
    std::uint64_t navigation_id = 0;
    timer_token timer = 0;  // 0 once expired
  };
  struct window_state {
    std::int32_t start_count = 0;
    std::optional<approval> approved;
    std::string current_url;
    std::optional<std::uint64_t> held;
    std::optional<deferred_nav> deferred;
  };
  struct question {
    std::string window, url;
    timer_token timer = 0;
    bool reload = false;
    bool external_scheme = false;
    std::uint64_t navigation_id = 0;
  };
  struct watchdog {
    std::string window, url;
    bool reload = false;
    std::uint64_t navigation_id = 0;
    std::int32_t start_count = 0;
    int attempt = 0;
  };
  enum class timer_use { question, deferred, watchdog };
  struct timer_entry {
    timer_use use;
    std::string key;  // question id, or window id
  };

  static std::string canonical(const std::string& window) { return window.empty() ? "main" : window; }
  timer_token start_timer(unsigned ms, timer_use use, const std::string& key, actions& out);
  void kill_timer(timer_token t, actions& out);
  void drop_deferred(window_state& w, actions& out);
  void send_nav(const std::string& window, const char* kind, const std::string& url, actions& out,
                const std::string* error = nullptr);
  std::string new_question(question q, const char* frame, actions& out);
  void resolve(const std::string& question_id, decision d, std::uint64_t now, actions& out);
  void carry_out(const std::string& window, const std::string& url, bool reload, std::uint64_t navigation_id,
                 int attempt, std::uint64_t now, actions& out);
  void carry_out_deferred(const std::string& window, std::uint64_t now, actions& out);

  webview_probe has_webview_;
  std::map<std::string, window_state> windows_;
  std::map<std::string, question> questions_;
  std::map<timer_token, timer_entry> timers_;
  std::map<timer_token, watchdog> watchdogs_;
  std::set<std::string> crashed_;  // windows whose failure was reported, until a completion
  std::uint64_t question_counter_ = 0;
  timer_token next_timer_ = 1;
};

}  // namespace vorlix::webviews::navigation
