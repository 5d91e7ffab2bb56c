#include "windows/window_scripts.h"

#include <utility>
#include <vector>

#include "platform/debug_log.h"
#include "text/text.h"
#include "windows/pending_scripts.h"
#include "windows/window_registry.h"

namespace vorlix::windows {

void run_script_in_window(const std::string& window_id, const std::string& script) {
  window_state* record = find_secondary(window_id);
  if (!record) return;
  if (record->webview && record->page_loading) {
    HRESULT hr = record->webview->ExecuteScript(text::utf8_to_utf16(script).c_str(), nullptr);
    if (FAILED(hr))
      platform::debug_line("launcher: ExecuteScript in window %s failed (0x%08lx)\n", window_id.c_str(),
                           static_cast<unsigned long>(hr));
    return;
  }
  if (queue_script(record->pending_scripts, script))
    platform::debug_line("launcher: window '%s' queues too many scripts; the oldest was dropped\n",
                         window_id.c_str());
}

void run_pending_scripts(const std::string& window_id) {
  window_state* record = find_secondary(window_id);
  if (!record || !record->webview) return;
  record->page_loading = true;
  std::vector<std::string> queue = std::move(record->pending_scripts);
  record->pending_scripts.clear();
  for (const std::string& script : queue) {
    HRESULT hr = record->webview->ExecuteScript(text::utf8_to_utf16(script).c_str(), nullptr);
    if (FAILED(hr))
      platform::debug_line("launcher: a queued script in window %s failed (0x%08lx)\n", window_id.c_str(),
                           static_cast<unsigned long>(hr));
  }
}

}  // namespace vorlix::windows
