#include "windows/hooks.h"

namespace vorlix::windows {

namespace {

bool applies(scope registered, scope where) { return registered == scope::both || registered == where; }

}  // namespace

void hooks::run_webview_step(webview_step step, const webview_context& context) const {
  for (const auto& e : webview_)
    if (e.step == step) e.fn(context);
}

void hooks::run_startup_step(startup_step step) const {
  for (const auto& e : startup_)
    if (e.step == step) e.fn();
}

void hooks::run_window_closed(HWND hwnd, const std::string& window_id) const {
  for (auto fn : closed_) fn(hwnd, window_id);
}

void hooks::run_shutdown() const {
  for (auto fn : shutdown_) fn();
}

bool hooks::something_keeps_running() const {
  for (auto fn : keep_running_)
    if (fn()) return true;
  return false;
}

bool hooks::run_message(scope where, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_COMMAND && HIWORD(wp) == 0) {
    const unsigned id = LOWORD(wp);
    for (const auto& c : commands_) {
      if (id >= c.first && id <= c.last && c.fn(hwnd, id)) {
        result = 0;
        return true;
      }
    }
  }
  if (msg == WM_TIMER && where == scope::host) {
    for (const auto& t : timers_) {
      if (t.id == wp) {
        t.fn(hwnd);
        result = 0;
        return true;
      }
    }
  }
  for (const auto& m : messages_) {
    if (m.msg == msg && applies(m.where, where) && m.hook(hwnd, msg, wp, lp, result)) return true;
  }
  if (where == scope::host && msg >= 0xC000 && msg <= 0xFFFF) {
    for (auto& n : named_) {
      if (!n.id) n.id = RegisterWindowMessageW(n.name);
      if (n.id == msg && n.hook(hwnd, msg, wp, lp, result)) return true;
    }
  }
  return false;
}

hooks& feature_hooks() {
  static hooks table;
  return table;
}

void run_webview_step(webview_step step, const webview_context& context) {
  feature_hooks().run_webview_step(step, context);
}
void run_startup_step(startup_step step) { feature_hooks().run_startup_step(step); }
void run_window_closed(HWND hwnd, const std::string& window_id) { feature_hooks().run_window_closed(hwnd, window_id); }
void run_shutdown_hooks() { feature_hooks().run_shutdown(); }
bool something_keeps_running() { return feature_hooks().something_keeps_running(); }

bool run_message_hooks(scope where, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  return feature_hooks().run_message(where, hwnd, msg, wp, lp, result);
}

}  // namespace vorlix::windows
