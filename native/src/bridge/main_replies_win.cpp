#include "bridge/main_replies.h"

#include <string>
#include <vector>

#include "platform/debug_log.h"
#include "webview/detail/engine_base.h"
#include "wire/ui_post.h"
#include "wire/ui_queue.h"

namespace vorlix::bridge {

namespace {

std::vector<std::string> pending;  // UI thread only
std::size_t pending_bytes = 0;

// Replies join up to about this many bytes of script: a run of large replies must not
// become one script of the run's whole size.
constexpr std::size_t kJoinedBytes = std::size_t{1} << 20;

// One script runs every reply; each in its own try, so a reply that throws does not keep
// the later ones from settling, as separate scripts would not.
std::string joined(const std::vector<std::string>& scripts) {
  if (scripts.size() == 1) return scripts.front();
  std::string all;
  for (const auto& s : scripts) all.append("try { ").append(s).append(" } catch (e) {}\n");
  return all;
}

void flush() {
  std::vector<std::string> scripts;
  scripts.swap(pending);
  pending_bytes = 0;
  if (scripts.empty()) return;
  auto* engine = wire::ui_engine();
  if (!engine) return;
  auto done = engine->eval(joined(scripts));
  if (!done.ok())
    platform::debug_line("launcher: %zu repl%s to main-window calls not delivered: %s\n", scripts.size(),
                         scripts.size() == 1 ? "y" : "ies", done.error().message().c_str());
}

}  // namespace

void settle_main_reply(std::string_view id, int error, std::string_view json) {
  std::string script = webview::detail::reply_eval_for(std::string(id), error != 0 ? 1 : 0, std::string(json));
  if (!pending.empty() && pending_bytes + script.size() > kJoinedBytes) flush();
  pending_bytes += script.size();
  pending.push_back(std::move(script));
  wire::at_run_end(&flush);
}

}  // namespace vorlix::bridge
