/*
 * Decides, per window, whether a starting navigation goes ahead, is cancelled, or is cancelled
 * while a question is sent. An allowed answer passes through resolve to carry_out, which records
 * an approval and issues the navigation again; the next call of starting uses up that approval
 * instead of asking twice. If the cancelled attempt has not completed yet, the new one is deferred
 * until completed or a timer releases it. Methods only change the maps and append actions, so the
 * caller must run each returned list in order and report expired timers through timer_fired.
 */
#include "webviews/navigation/nav_policy.h"

#include "webviews/navigation/nav_events.h"

namespace vorlix::webviews::navigation {

namespace {
bool is_web(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }
}  // namespace

// Tokens count up from 1, which leaves 0 free to mean no timer. The entry is recorded here, but
// nothing runs until the caller carries out the action.
timer_token policy::start_timer(unsigned ms, timer_use use, const std::string& key, actions& out) {
  timer_token t = next_timer_++;
  timers_[t] = timer_entry{use, key};
  out.push_back(action{action::start_timer, {}, {}, t, ms});
  return t;
}

void policy::kill_timer(timer_token t, actions& out) {
  if (t == 0) return;
  // A timer that has fired is no longer in timers_, so no kill action goes out for it.
  if (timers_.erase(t)) out.push_back(action{action::kill_timer, {}, {}, t, 0});
  watchdogs_.erase(t);
}

void policy::drop_deferred(window_state& w, actions& out) {
  if (!w.deferred) return;
  kill_timer(w.deferred->timer, out);
  w.deferred.reset();
}

void policy::send_nav(const std::string& window, const char* kind, const std::string& url, actions& out,
                      const std::string* error) {
  std::optional<std::string> line =
      error ? nav_event(window, kind, url, std::string_view(*error)) : nav_event(window, kind, url);
  if (line) out.push_back(action{action::send, {}, std::move(*line)});
}

// Ids run n1, n2 and so on. The id is also the timer's key, which lets timer_fired find the
// question when no answer comes.
std::string policy::new_question(question q, const char* frame, actions& out) {
  std::string id(1, 'n');
  id += std::to_string(++question_counter_);
  q.timer = start_timer(question_timeout_ms, timer_use::question, id, out);
  out.push_back(action{action::send, {}, navq_event(id, q.window, q.url, frame)});
  questions_[id] = std::move(q);
  return id;
}

policy::start_result policy::starting(const std::string& window_in, const std::string& url, nav_kind kind,
                                      std::uint64_t navigation_id, std::uint64_t now,
                                      std::optional<decision> settled) {
  start_result r;
  const std::string window = canonical(window_in);
  window_state& w = windows_[window];
  ++w.start_count;

  if (w.approved) {
    // An approval serves one start: it is taken out before the check, so one with another URL or
    // too old is spent as well.
    approval a = std::move(*w.approved);
    w.approved.reset();
    // Testing now >= a.at first keeps the unsigned subtraction from wrapping. With a.at = 5000, a
    // start at 15000 still passes (10000) and one at 15001 does not.
    if (a.url == url && now >= a.at && now - a.at <= approval_valid_ms) {
      w.current_url = url;
      send_nav(window, "start", url, r.out);
      return r;
    }
  }
  // A new start supersedes an allowed navigation that is still waiting.
  drop_deferred(w, r.out);

  if (is_web(url) && kind != nav_kind::back_or_forward && settled == decision::deny) {
    r.cancel = true;
    return r;
  }
  if (is_web(url) && kind != nav_kind::back_or_forward && settled != decision::allow) {
    r.cancel = true;
    w.held = navigation_id;
    new_question(question{window, url, 0, kind == nav_kind::reload, false, navigation_id}, "main", r.out);
    return r;
  }
  w.current_url = url;
  send_nav(window, "start", url, r.out);
  return r;
}

actions policy::ask_external_scheme(const std::string& window, const std::string& url) {
  actions out;
  new_question(question{canonical(window), url, 0, false, true, 0}, "", out);
  return out;
}

actions policy::answer(const std::string& question_id, decision d, std::uint64_t now) {
  actions out;
  resolve(question_id, d, now, out);
  return out;
}

void policy::resolve(const std::string& question_id, decision d, std::uint64_t now, actions& out) {
  auto found = questions_.find(question_id);
  if (found == questions_.end()) return;
  question q = std::move(found->second);
  questions_.erase(found);
  kill_timer(q.timer, out);

  if (d == decision::external) out.push_back(action{action::open_external, {}, q.url});
  // An external-scheme question has no page to navigate or settle, so only the external verdict
  // has an effect.
  if (q.external_scheme) return;
  if (d != decision::allow) {
    // No page is coming: what waits for one must not wait for ever.
    out.push_back(action{action::page_settled, q.window, {}});
    return;
  }

  window_state& w = windows_[q.window];
  // The cancelled attempt has not completed yet, so the new one waits until completed sees that
  // id, or 2000 ms at most. Once held is cleared, the navigation is issued at once.
  if (w.held && *w.held == q.navigation_id) {
    drop_deferred(w, out);
    deferred_nav nav{q.url, q.reload, q.navigation_id, 0};
    nav.timer = start_timer(deferred_timeout_ms, timer_use::deferred, q.window, out);
    w.deferred = std::move(nav);
    return;
  }
  carry_out(q.window, q.url, q.reload, q.navigation_id, 0, now, out);
}

void policy::carry_out(const std::string& window, const std::string& url, bool reload, std::uint64_t navigation_id,
                       int attempt, std::uint64_t now, actions& out) {
  // This return comes before windows_[window], which would create state for a window without a
  // view.
  if (has_webview_ && !has_webview_(window)) return;
  window_state& w = windows_[window];
  w.approved = approval{url, now};
  timer_token t = start_timer(watchdog_ms, timer_use::watchdog, window, out);
  // Keeps the start count from before the navigation is issued. If it is 7 now and still 7 when
  // the timer fires, no start was seen and the navigation is tried again.
  watchdogs_[t] = watchdog{window, url, reload, navigation_id, w.start_count, attempt};
  if (reload)
    out.push_back(action{action::reload, window, {}});
  else
    out.push_back(action{action::navigate, window, url});
}

void policy::carry_out_deferred(const std::string& window, std::uint64_t now, actions& out) {
  auto found = windows_.find(window);
  if (found == windows_.end() || !found->second.deferred) return;
  deferred_nav nav = std::move(*found->second.deferred);
  found->second.deferred.reset();
  kill_timer(nav.timer, out);
  carry_out(window, nav.url, nav.reload, nav.navigation_id, 0, now, out);
}

actions policy::timer_fired(timer_token timer, std::uint64_t now) {
  actions out;
  auto found = timers_.find(timer);
  if (found == timers_.end()) return out;
  timer_entry entry = std::move(found->second);
  timers_.erase(found);  // one shot: the shell has let it go already

  switch (entry.use) {
    case timer_use::question:
      // No answer within 400 ms counts as allow; an external-scheme question then ends with
      // nothing opened.
      resolve(entry.key, decision::allow, now, out);
      break;
    case timer_use::deferred: {
      auto w = windows_.find(entry.key);
      if (w == windows_.end() || !w->second.deferred || w->second.deferred->timer != timer) break;
      // The timer is spent, hence 0; clearing held gives up on the completion that did not come.
      w->second.deferred->timer = 0;
      w->second.held.reset();
      carry_out_deferred(entry.key, now, out);
      break;
    }
    case timer_use::watchdog: {
      auto dog = watchdogs_.find(timer);
      if (dog == watchdogs_.end()) break;
      watchdog d = std::move(dog->second);
      watchdogs_.erase(dog);
      auto w = windows_.find(d.window);
      // attempt runs from 0 to 3, so a navigation that never starts is issued four times in all,
      // about a second apart.
      if (w != windows_.end() && w->second.start_count == d.start_count && d.attempt < max_retries)
        carry_out(d.window, d.url, d.reload, d.navigation_id, d.attempt + 1, now, out);
      break;
    }
  }
  return out;
}

actions policy::completed(const std::string& window_in, std::uint64_t navigation_id, bool success,
                          int web_error_status, const std::string& source, std::uint64_t now) {
  actions out;
  const std::string window = canonical(window_in);
  crashed_.erase(window);
  // A completion never creates state: one arriving while a window is torn down leaves none.
  auto found = windows_.find(window);
  if (found != windows_.end() && found->second.held && *found->second.held == navigation_id) {
    window_state& w = found->second;
    // If no answer has come yet, clearing held lets a later allow be carried out without deferral.
    w.held.reset();
    if (w.deferred && w.deferred->navigation_id == navigation_id) carry_out_deferred(window, now, out);
  }
  if (success) {
    send_nav(window, "finish", source, out);
  } else if (!ignored_web_error(web_error_status)) {
    std::string error = web_error_text(web_error_status);
    // The failure carries the URL last let through, not source, and an empty one when the window
    // has no state.
    send_nav(window, "fail", found != windows_.end() ? found->second.current_url : std::string(), out, &error);
    out.push_back(action{action::page_settled, window, {}});
  }
  return out;
}

actions policy::content_loading(const std::string& window, const std::string& source) {
  actions out;
  send_nav(canonical(window), "commit", source, out);
  return out;
}

actions policy::process_failed(const std::string& window, const std::string& source) {
  actions out;
  if (crashed_.insert(canonical(window)).second) send_nav(canonical(window), "crash", source, out);
  return out;
}

actions policy::forget_window(const std::string& window_in) {
  actions out;
  const std::string window = canonical(window_in);
  for (auto q = questions_.begin(); q != questions_.end();) {
    if (q->second.window == window) {
      kill_timer(q->second.timer, out);
      q = questions_.erase(q);
    } else {
      ++q;
    }
  }
  // Question timers went with their questions above. The rest are erased here directly, since
  // kill_timer would invalidate the iterator t.
  for (auto t = timers_.begin(); t != timers_.end();) {
    bool mine = false;
    if (t->second.use == timer_use::watchdog) {
      auto dog = watchdogs_.find(t->first);
      mine = dog != watchdogs_.end() && dog->second.window == window;
    } else if (t->second.use == timer_use::deferred) {
      mine = t->second.key == window;
    }
    if (mine) {
      out.push_back(action{action::kill_timer, {}, {}, t->first, 0});
      watchdogs_.erase(t->first);
      t = timers_.erase(t);
    } else {
      ++t;
    }
  }
  windows_.erase(window);
  crashed_.erase(window);
  return out;
}

}  // namespace vorlix::webviews::navigation
