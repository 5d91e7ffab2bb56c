#include "bridge/policy/launch_policy.h"
#include "windows/feature.h"

#include <vector>

#include "bridge/policy/policy_book.h"
#include "bridge/policy/records.h"
#include "platform/debug_log.h"

namespace vorlix::bridge::policy {

namespace {

void report(const std::vector<std::string>& problems, const char* where) {
  for (const std::string& p : problems) platform::debug_line("launcher: policy rule of %s left out (%s)\n", where, p.c_str());
}

void handle(policy& r, wire::engine_base*) {
  std::vector<std::string> problems;
  if (r.whole_process) {
    page_policy().set_process(r.rules, &problems);
    report(problems, "the process");
  } else if (!r.window.empty()) {
    page_policy().set_window(r.window, r.rules, &problems);
    report(problems, r.window.c_str());
  }
}

void window_closed(HWND, const std::string& window_id) { page_policy().window_closed(window_id); }

}  // namespace

void apply_launch_policy(const std::string& text) {
  std::vector<std::string> problems;
  page_policy().set_process(text, &problems);
  report(problems, "VORLIX_POLICY");
}

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<policy, &handle>("POLICY");
  hooks.on_window_closed(&window_closed);
}

}  // namespace vorlix::bridge::policy
