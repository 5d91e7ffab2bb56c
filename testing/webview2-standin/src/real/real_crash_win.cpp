// A real page's renderer that died (Target.targetCrashed) is reported as ProcessFailed,
// render process exited, with the browser's reason and exit code. A browser that is gone
// (its connection closed) is the browser process exiting: ProcessFailed, and the web view
// closes for good, as in placeholder mode.
#include "args.h"
#include "objects.h"
#include "process_failure.h"
#include "real_page_win.h"

namespace vorlix::standin::real {

namespace {

// Unlisted statuses, such as "crashed" or "abnormal exit", end up as CRASHED; "oom" gives
// OUT_OF_MEMORY.
void on_crash(page& p, const std::string& method, const json& params) {
  if (method != "Target.targetCrashed") return;
  const std::string& status = params["status"].str();
  auto reason = status == "killed"         ? COREWEBVIEW2_PROCESS_FAILED_REASON_TERMINATED
                : status == "oom"          ? COREWEBVIEW2_PROCESS_FAILED_REASON_OUT_OF_MEMORY
                : status == "failed to launch" ? COREWEBVIEW2_PROCESS_FAILED_REASON_LAUNCH_FAILED
                                           : COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED;
  // Without a live view there is no one to raise the event on, so the crash goes unreported.
  view* v = p.record().live_view;
  if (!v) return;
  // A handler may close the web view during the event; this reference keeps the object valid until
  // raise() returns.
  ComPtr<view> keep(v);
  ComPtr<process_failed_args> args = make<process_failed_args>(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, reason,
                                                                static_cast<int>(params["errorCode"].integer()));
  v->note("ProcessFailed");
  v->ProcessFailed_.raise(static_cast<ICoreWebView2*>(v), static_cast<ICoreWebView2ProcessFailedEventArgs*>(args.Get()));
}

void on_browser_gone(page& p, const std::string&, const json&) {
  if (!p.connection()->closed()) return;  // a page of another connection
  view* v = p.record().live_view;
  if (!v) return p.close();
  ComPtr<view> keep(v);
  // The runtime's documented values for this kind: reason unexpected, exit code 1.
  process_failed(*v, COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED, COREWEBVIEW2_PROCESS_FAILED_REASON_UNEXPECTED,
                 1);
}

const bool registered = (page::add_feature("Target.targetCrashed", on_crash),
                         page::add_feature(browser_gone_event, on_browser_gone), true);

}  // namespace

}  // namespace vorlix::standin::real
