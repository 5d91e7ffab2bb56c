/*
 * Dispatches window messages and life-cycle steps to the functions that features registered in one
 * process-wide table. Steps call every matching entry in registration order; messages stop at the
 * first hook that consumes them. The loops walk the table's vectors directly, so a hook must not
 * register further hooks of the same kind while it runs.
 */
#include "windows/hooks.h"

namespace vorlix::windows {

namespace {

bool applies(scope registered, scope where) { return registered == scope::both || registered == where; }

}  // namespace

hooks& feature_hooks() {
  static hooks table;
  return table;
}

void run_webview_step(webview_step step, const webview_context& context) {
  for (const auto& e : feature_hooks().webview_)
    if (e.step == step) e.fn(context);
}

void run_startup_step(startup_step step) {
  for (const auto& e : feature_hooks().startup_)
    if (e.step == step) e.fn();
}

void run_window_closed(HWND hwnd, const std::string& window_id) {
  for (auto fn : feature_hooks().closed_) fn(hwnd, window_id);
}

void run_shutdown_hooks() {
  for (auto fn : feature_hooks().shutdown_) fn();
}

// Stops at the first yes, so later functions may not be asked.
bool something_keeps_running() {
  for (auto fn : feature_hooks().keep_running_)
    if (fn()) return true;
  return false;
}

bool run_message_hooks(scope where, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  hooks& h = feature_hooks();
  // A high word of 0 marks a menu choice; accelerators carry 1 and go on to the plain message
  // hooks.
  if (msg == WM_COMMAND && HIWORD(wp) == 0) {
    const unsigned id = LOWORD(wp);
    for (const auto& c : h.commands_) {
      // Ranges may overlap: a function that returns false leaves the id to the next match.
      if (id >= c.first && id <= c.last && c.fn(hwnd, id)) {
        result = 0;
        return true;
      }
    }
  }
  if (msg == WM_TIMER && where == scope::host) {
    for (const auto& t : h.timers_) {
      // The first entry with this id consumes the message; an unknown id goes on to the message
      // hooks.
      if (t.id == wp) {
        t.fn(hwnd);
        result = 0;
        return true;
      }
    }
  }
  for (const auto& m : h.messages_) {
    if (m.msg == msg && applies(m.where, where) && m.hook(hwnd, msg, wp, lp, result)) return true;
  }
  // 0xC000 to 0xFFFF is the range Windows uses for messages registered by name.
  if (where == scope::host && msg >= 0xC000 && msg <= 0xFFFF) {
    for (auto& n : h.named_) {
      // Looked up on first need and cached; 0 means not registered yet, so a failed registration
      // is tried again.
      if (!n.id) n.id = RegisterWindowMessageW(n.name);
      if (n.id == msg && n.hook(hwnd, msg, wp, lp, result)) return true;
    }
  }
  return false;
}

}  // namespace vorlix::windows
