#include "windows/window_scripts.h"

#include "platform/debug_log.h"
#include "text/text.h"
#include "windows/window_registry.h"

namespace vorlix::windows {

void run_script_in_window(const std::string& window_id, const std::string& script) {
  window_record* record = find_window_record(window_id);
  if (!record) return;
  if (record->webview) {
    HRESULT hr = record->webview->ExecuteScript(text::utf8_to_utf16(script).c_str(), nullptr);
    if (FAILED(hr))
      platform::debug_line("launcher: ExecuteScript in window %s failed (0x%08lx)\n", window_id.c_str(),
                           static_cast<unsigned long>(hr));
  } else {
    record->pending_scripts.push_back(script);
  }
}

}  // namespace vorlix::windows
