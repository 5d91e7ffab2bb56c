// A web view's processes failing as the runtime reports it: an unresponsive renderer is
// reported again every few seconds until its document changes, and a browser process
// that exited leaves the web view closed for good.
#pragma once

#include <webview2_sdk.h>

namespace vorlix::standin {

class view;

// Default gap between the reports of an unresponsive renderer.
inline constexpr UINT unresponsive_repeat_ms = 3000;

// Raises ProcessFailed on v now; repeat_ms applies to an unresponsive renderer.
void process_failed(view& v, COREWEBVIEW2_PROCESS_FAILED_KIND kind, COREWEBVIEW2_PROCESS_FAILED_REASON reason,
                    int exit_code, UINT repeat_ms = unresponsive_repeat_ms);

}  // namespace vorlix::standin
