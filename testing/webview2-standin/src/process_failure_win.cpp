/*
 * Raises ProcessFailed on a view, then applies what the failure kind entails: a chain of timed
 * repeats for an unresponsive renderer, or closing for a browser process that exited. Each repeat
 * posts the next, so the chain ends by itself once the view is closed or its document number
 * changes.
 */
#include "process_failure.h"

#include "args.h"
#include "loop.h"
#include "objects.h"

namespace vorlix::standin {

namespace {

void raise_once(view& v, COREWEBVIEW2_PROCESS_FAILED_KIND kind, COREWEBVIEW2_PROCESS_FAILED_REASON reason,
                int exit_code) {
  ComPtr<view> keep(&v);
  ComPtr<process_failed_args> args = make<process_failed_args>(kind, reason, exit_code);
  v.note("ProcessFailed");
  v.ProcessFailed_.raise(static_cast<ICoreWebView2*>(&v), static_cast<ICoreWebView2ProcessFailedEventArgs*>(args.Get()));
}

// Until the renderer answers again, which here means until another document commits.
void repeat_unresponsive(ComPtr<view> v, UINT64 document, COREWEBVIEW2_PROCESS_FAILED_REASON reason, int exit_code,
                         UINT ms) {
  // The captured ComPtr keeps the view alive until the delayed call has run.
  loop::post_after(ms, [v, document, reason, exit_code, ms] {
    webview_record* r = v->record();
    if (v->is_closed() || r->document != document) return;
    raise_once(*v.Get(), COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE, reason, exit_code);
    repeat_unresponsive(v, document, reason, exit_code, ms);
  });
}

}  // namespace

void process_failed(view& v, COREWEBVIEW2_PROCESS_FAILED_KIND kind, COREWEBVIEW2_PROCESS_FAILED_REASON reason,
                    int exit_code, UINT repeat_ms) {
  if (v.is_closed()) return;
  // Handlers run inside raise_once and may release the last outside reference; this one keeps v
  // valid for the steps that follow.
  ComPtr<view> keep(&v);
  raise_once(v, kind, reason, exit_code);
  webview_record* r = v.record();
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE && repeat_ms > 0) {
    repeat_unresponsive(keep, r->document, reason, exit_code, repeat_ms);
  } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
    // The web view moves to the closed state; only a new one recovers.
    if (r->live_controller) r->live_controller->Close();
    else v.closed();
  }
}

}  // namespace vorlix::standin
